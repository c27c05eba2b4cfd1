// Turning the arguments into the set table.
#include "set_table.h"

#include <cstring>

namespace colpluck {

namespace {

// Digits beyond this cannot make an acceptable number, so accumulation stops
// there instead of overflowing.
constexpr long VALUE_CEILING = 1'000'000;

// Leading blanks and tabs, one optional sign, then the longest run of digits;
// whatever follows is ignored and no digits give 0.
long numeric_value(const char* argument) {
  while (*argument == ' ' || *argument == '\t') ++argument;
  const bool negative = *argument == '-';
  if (*argument == '-' || *argument == '+') ++argument;
  long value = 0;
  for (; *argument >= '0' && *argument <= '9'; ++argument) {
    if (value < VALUE_CEILING) value = value * 10 + (*argument - '0');
  }
  return negative ? -value : value;
}

// Stores the argument's value in field and tells whether it is acceptable:
// at most MAX_NUMBER_CHARS characters and a value from 1 to MAX_COLUMN.
bool take_number(const char* argument, std::int16_t& field) {
  const long value = numeric_value(argument);
  const bool acceptable = std::strlen(argument) <= MAX_NUMBER_CHARS && value >= 1 && value <= MAX_COLUMN;
  // Only an acceptable value is ever read back; keep the others in range.
  field = acceptable ? static_cast<std::int16_t>(value) : 0;
  return acceptable;
}

}  // namespace

SetError parse_sets(char* const* first, char* const* last, SetTable& table) {
  const long count = last - first;
  if (count < 2 || count % 2 != 0) return SET_BAD_COUNT;

  int sets = 0;
  for (char* const* pair = first; pair != last; pair += 2) {
    if (sets == MAX_SETS) return SET_TOO_MANY;
    ExtractSet& set = table[sets];
    set = {0, 0};
    SetError error = SET_OK;
    // An asterisk makes the whole position argument; nothing else of it counts.
    if (pair[0][0] != '*' && !take_number(pair[0], set.position)) error = SET_BAD_POSITION;
    if (!take_number(pair[1], set.length)) error = SET_BAD_LENGTH;
    table[++sets].length = 0;
    if (error != SET_OK) return error;
  }
  return SET_OK;
}

}  // namespace colpluck
