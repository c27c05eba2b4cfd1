// Building the argument vector.
#include "arguments.h"

#include <cstring>

#include "platform.h"

namespace toolframe {

namespace {

char empty_entry[] = "";

// Entries the vector has room for at first; it doubles from there.
constexpr std::size_t FIRST_CAPACITY = 16;

bool is_separator(char c) { return c == ' ' || c == '\t'; }

// The command line the words are cut from, as one terminated copy: the long
// command line, or argv[1..] joined by single blanks.
char* copy_command_line(int argc, char* const* argv, std::optional<std::string_view> long_line) {
  std::size_t size = 0;
  if (long_line) {
    size = long_line->size();
  } else {
    for (int index = 1; index < argc; ++index) size += std::strlen(argv[index]) + 1;
  }
  auto* copy = static_cast<char*>(platform::allocate(size + 1));
  if (copy == nullptr) return nullptr;
  char* end = copy;
  if (long_line) {
    std::memcpy(end, long_line->data(), long_line->size());
    end += long_line->size();
  } else {
    for (int index = 1; index < argc; ++index) {
      if (index > 1) *end++ = ' ';
      const std::size_t length = std::strlen(argv[index]);
      std::memcpy(end, argv[index], length);
      end += length;
    }
  }
  *end = '\0';
  return copy;
}

// Appends entry, growing the vector when it is full. False when the vector
// holds MAX_ARGUMENTS entries or no memory is left.
bool append_entry(ArgumentVector& vector, std::size_t& capacity, char* entry) {
  const auto used = static_cast<std::size_t>(vector.count);
  if (entry != nullptr && used == MAX_ARGUMENTS) return false;
  if (used == capacity) {
    const std::size_t grown = capacity == 0 ? FIRST_CAPACITY : 2 * capacity;
    void* entries = platform::reallocate(vector.entries, grown * sizeof(char*));
    if (entries == nullptr) return false;
    vector.entries = static_cast<char**>(entries);
    capacity = grown;
  }
  vector.entries[used] = entry;
  // The null entry that ends the vector is not counted.
  if (entry != nullptr) ++vector.count;
  return true;
}

// Cuts the words out of the copy, overwriting each separator that ends a
// word with a terminator, and ends the vector with its null entry.
bool split_copy(ArgumentVector& vector, std::size_t& capacity) {
  char* cursor = vector.copy;
  for (;;) {
    while (is_separator(*cursor)) ++cursor;
    if (*cursor == '\0') break;
    if (!append_entry(vector, capacity, cursor)) return false;
    while (*cursor != '\0' && !is_separator(*cursor)) ++cursor;
    if (*cursor != '\0') *cursor++ = '\0';
  }
  return append_entry(vector, capacity, nullptr);
}

}  // namespace

std::optional<std::string_view> find_long_command_line(char* const* environment) {
  std::size_t budget = LONG_COMMAND_LINE_BUDGET;
  for (char* const* entry = environment; entry != nullptr && *entry != nullptr && **entry != '\0';
       ++entry) {
    const std::size_t length = std::strlen(*entry);
    if (**entry == '=') return std::string_view(*entry + 1, length - 1 < budget ? length - 1 : budget);
    // The entry and its terminating NUL; the budget must leave room to look
    // at the next entry.
    const std::size_t cost = length + 1;
    if (cost >= budget) return std::nullopt;
    budget -= cost;
  }
  return std::nullopt;
}

bool build_argument_vector(int argc, char* const* argv, char* const* environment,
                           ArgumentVector& vector) {
  release_argument_vector(vector);
  const std::optional<std::string_view> long_line = find_long_command_line(environment);
  vector.copy = copy_command_line(argc, argv, long_line);
  std::size_t capacity = 0;
  const bool built = vector.copy != nullptr && (long_line || append_entry(vector, capacity, empty_entry)) &&
                     split_copy(vector, capacity);
  if (!built) release_argument_vector(vector);
  return built;
}

void release_argument_vector(ArgumentVector& vector) {
  platform::release(vector.copy);
  platform::release(vector.entries);
  vector = ArgumentVector{};
}

}  // namespace toolframe
