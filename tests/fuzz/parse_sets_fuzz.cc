// The set table against a plain model of the pair rules.
//
// Input: the arguments, cut at NUL bytes; or, after a first byte 0xFF and
// a 16-bit count, arguments repeated that many times over, so that a few
// bytes reach and pass the 1000 pairs a table holds.
#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "colpluck/set_table.h"
#include "property.h"

namespace {

// The value of an argument of at most five characters: blanks and tabs
// skipped, one sign, the digits that follow; nothing else counts.
long model_value(const std::string_view argument) {
  std::size_t at = argument.find_first_not_of(" \t");
  if (at == std::string::npos) return 0;
  const bool negative = argument[at] == '-';
  if (argument[at] == '-' || argument[at] == '+') ++at;
  long value = 0;
  // Only digits may follow the one sign (from_chars would take a second).
  if (at < argument.size() && argument[at] >= '0' && argument[at] <= '9') {
    std::from_chars(argument.data() + at, argument.data() + argument.size(), value);
  }
  return negative ? -value : value;
}

bool model_acceptable(const std::string_view argument) {
  if (argument.size() > static_cast<std::size_t>(colpluck::MAX_NUMBER_CHARS)) return false;
  const long value = model_value(argument);
  return value >= 1 && value <= colpluck::MAX_COLUMN;
}

colpluck::SetError model_error(const std::vector<char*>& arguments) {
  if (arguments.size() < 2 || arguments.size() % 2 != 0) return colpluck::SET_BAD_COUNT;
  for (std::size_t pair = 0; pair * 2 < arguments.size(); ++pair) {
    if (pair == static_cast<std::size_t>(colpluck::MAX_SETS)) return colpluck::SET_TOO_MANY;
    const std::string_view position = arguments[pair * 2];
    if (!model_acceptable(arguments[pair * 2 + 1])) return colpluck::SET_BAD_LENGTH;
    if (position[0] != '*' && !model_acceptable(position)) return colpluck::SET_BAD_POSITION;
  }
  return colpluck::SET_OK;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The distinct arguments once; the vector repeats pointers to them.
  std::vector<std::string> distinct;
  std::size_t repeats = 1;
  if (size >= 3 && data[0] == 0xFF) {
    distinct = fuzz::split_at_nul(data + 3, size - 3);
    // A little past the 1000 pairs a table holds is as far as any edge lies.
    repeats = std::min<std::size_t>((data[1] | data[2] << 8) % 1200, 2010 / distinct.size() + 1);
  } else if (size > 0) {
    distinct = fuzz::split_at_nul(data, size);
  }
  std::vector<char*> arguments;
  for (std::size_t copy = 0; copy < repeats; ++copy) {
    for (std::string& argument : distinct) arguments.push_back(argument.data());
  }

  colpluck::SetTable table;
  table.fill({-1, -1});
  const colpluck::SetError error =
      colpluck::parse_sets(arguments.data(), arguments.data() + arguments.size(), table);
  fuzz::require(error == model_error(arguments), "the error is that of the first faulty pair");
  fuzz::require((error == colpluck::SET_BAD_COUNT) == (arguments.size() < 2 || arguments.size() % 2 != 0),
                "a bad count exactly for fewer than two or an odd number of arguments");
  if (error != colpluck::SET_OK) return 0;

  const std::size_t sets = arguments.size() / 2;
  for (std::size_t index = 0; index < sets; ++index) {
    const colpluck::ExtractSet set = table[index];
    const std::string_view position = arguments[index * 2];
    if (position[0] == '*') {
      fuzz::require(set.position == 0, "an asterisk set has position 0");
    } else {
      fuzz::require(set.position >= 1 && set.position <= colpluck::MAX_COLUMN, "positions 1 to 30000");
      fuzz::require(set.position == model_value(position), "the position's value");
    }
    fuzz::require(set.length >= 1 && set.length <= colpluck::MAX_COLUMN, "lengths 1 to 30000");
    fuzz::require(set.length == model_value(arguments[index * 2 + 1]), "the length's value");
  }
  fuzz::require(table[sets].length == 0, "the table ends with a length 0 entry");
  return 0;
}
