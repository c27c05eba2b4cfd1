// The argument vector, from argv and from the environment, against a plain
// model of the splitting and of the search for the long command line.
//
// Input: a first byte choosing argv or the environment, then the words or
// entries, cut at NUL bytes.
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "property.h"
#include "toolframe/arguments.h"

namespace {

std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// The first entry beginning with "=" while every entry passed over, with its
// NUL, keeps the running total under the budget; an empty entry ends the
// search. Its text is cut to what the budget leaves.
std::optional<std::string> model_long_command_line(const std::vector<std::string>& environment) {
  std::size_t used = 0;
  for (const std::string& entry : environment) {
    if (entry.empty()) return std::nullopt;
    if (entry[0] == '=') return entry.substr(1, toolframe::LONG_COMMAND_LINE_BUDGET - used);
    used += entry.size() + 1;
    if (used >= toolframe::LONG_COMMAND_LINE_BUDGET) return std::nullopt;
  }
  return std::nullopt;
}

void check_vector(bool built, const toolframe::ArgumentVector& vector, const std::vector<std::string>& expected) {
  if (expected.size() > toolframe::MAX_ARGUMENTS) {
    fuzz::require(!built, "more entries than the cap are refused");
    return;
  }
  fuzz::require(built, "a vector within the cap is built");
  fuzz::require(vector.count == static_cast<int>(expected.size()), "as many entries as words");
  fuzz::require(vector.entries[expected.size()] == nullptr, "the vector ends with its null entry");
  for (std::size_t index = 0; index < expected.size(); ++index) {
    fuzz::require(vector.entries[index] != nullptr && vector.entries[index] == expected[index],
                  "the words in their order");
    if (index == 0 && expected[0].empty()) continue;
    fuzz::require(std::strpbrk(vector.entries[index], " \t") == nullptr && expected[index][0] != '\0',
                  "words are never empty and hold no blank or tab");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool from_environment = data[0] & 1;
  std::vector<std::string> pieces = fuzz::split_at_nul(data + 1, size - 1);

  std::vector<std::string> program_only{"tool"};
  std::vector<std::string>& arguments = from_environment ? program_only : pieces;
  if (!from_environment) arguments.insert(arguments.begin(), "tool");
  std::vector<char*> argv = fuzz::pointers_to(arguments);
  std::vector<std::string> no_entries;
  std::vector<char*> environment = fuzz::pointers_to(from_environment ? pieces : no_entries);

  std::vector<std::string> expected;
  if (const auto line = from_environment ? model_long_command_line(pieces) : std::nullopt) {
    expected = words_of(*line);
  } else {
    std::string joined;
    for (std::size_t index = 1; index < arguments.size(); ++index) {
      if (index > 1) joined += ' ';
      joined += arguments[index];
    }
    expected = words_of(joined);
    expected.insert(expected.begin(), "");
  }

  toolframe::ArgumentVector vector;
  const bool built = toolframe::build_argument_vector(static_cast<int>(arguments.size()), argv.data(),
                                                      environment.data(), vector);
  check_vector(built, vector, expected);
  toolframe::release_argument_vector(vector);
  return 0;
}
