// The argument vector: the command line split at blanks and tabs, as the
// tools have always seen it.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace toolframe {

/// The most entries the vector holds, entry 0 included. Past it the process
/// ends with EXIT_TOO_MANY_ARGS, as when memory runs out.
inline constexpr std::size_t MAX_ARGUMENTS = 16384;

/// Bytes of the environment that the search for the long command line and
/// the text taken from it may use together.
inline constexpr std::size_t LONG_COMMAND_LINE_BUDGET = 32767;

/// The words of the command line, cut out of the vector's own copy of it.
/// Both live in memory from the platform until the process ends.
struct ArgumentVector {
  char* copy = nullptr;
  /// count entries, then a null entry.
  char** entries = nullptr;
  int count = 0;
};

/// The long command line: the text after the "=" of the first environment
/// entry that begins with "=", cut at the budget; nothing when there is none
/// or the search runs out of budget. An empty entry ends the search.
std::optional<std::string_view> find_long_command_line(char* const* environment);

/// Builds the vector from the long command line when the environment holds
/// one (its first word is then entry 0), otherwise from argv[1..] joined by
/// single blanks (entry 0 is then the empty string). Returns false when the
/// vector would exceed MAX_ARGUMENTS or memory runs out at any step; what
/// was built is then released.
bool build_argument_vector(int argc, char* const* argv, char* const* environment,
                           ArgumentVector& vector);

/// Gives the vector's memory back; the vector is then empty.
void release_argument_vector(ArgumentVector& vector);

}  // namespace toolframe
