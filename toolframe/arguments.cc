// Building the argument vector.
#include "arguments.h"

#include <algorithm>
#include <new>

namespace toolframe {

namespace {

char empty_entry[] = "";

bool is_separator(char c) { return c == ' ' || c == '\t'; }

// Cuts the words out of vector.copy, overwriting each separator that ends a
// word with a terminator.
bool split_copy(ArgumentVector& vector) {
  char* cursor = vector.copy.data();
  for (;;) {
    while (is_separator(*cursor)) ++cursor;
    if (*cursor == '\0') break;
    if (vector.entries.size() == MAX_ARGUMENTS) return false;
    vector.entries.push_back(cursor);
    while (*cursor != '\0' && !is_separator(*cursor)) ++cursor;
    if (*cursor != '\0') *cursor++ = '\0';
  }
  vector.count = static_cast<int>(vector.entries.size());
  vector.entries.push_back(nullptr);
  return true;
}

}  // namespace

std::optional<std::string_view> find_long_command_line(char* const* environment) {
  std::size_t budget = LONG_COMMAND_LINE_BUDGET;
  for (char* const* entry = environment; entry != nullptr && *entry != nullptr && **entry != '\0';
       ++entry) {
    const std::string_view text(*entry);
    if (text.front() == '=') return text.substr(1, std::min(text.size() - 1, budget));
    // The entry and its terminating NUL; the budget must leave room to look
    // at the next entry.
    const std::size_t cost = text.size() + 1;
    if (cost >= budget) return std::nullopt;
    budget -= cost;
  }
  return std::nullopt;
}

bool build_argument_vector(int argc, char* const* argv, char* const* environment,
                           ArgumentVector& vector) {
  try {
    vector.copy.clear();
    vector.entries.clear();
    if (const auto line = find_long_command_line(environment)) {
      vector.copy.assign(line->begin(), line->end());
    } else {
      vector.entries.push_back(empty_entry);
      for (int index = 1; index < argc; ++index) {
        if (index > 1) vector.copy.push_back(' ');
        const std::string_view word(argv[index]);
        vector.copy.insert(vector.copy.end(), word.begin(), word.end());
      }
    }
    vector.copy.push_back('\0');
    return split_copy(vector);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace toolframe
