// The Windows layer's pure pieces against models of what they promise, for
// any bytes: the command tail is what follows the program name, cmd.exe's
// own environment entries are told from a caller's, and only a closing
// CR LF folds.
//
// Input: the bytes, taken as a command line, an environment entry and a
// typed console line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "property.h"
#include "toolframe/windows_text.h"

namespace {

void check_command_tail(std::string_view line) {
  const std::string_view tail = toolframe::windows::command_tail(line);
  fuzz::require(line.ends_with(tail), "the tail is the end of the line");
  const std::string_view name = line.substr(0, line.size() - tail.size());
  if (line.starts_with('"')) {
    const std::size_t closing = line.find('"', 1);
    fuzz::require(name.size() == (closing == std::string_view::npos ? line.size() : closing + 1),
                  "a quoted name runs up to its closing quote");
  } else {
    fuzz::require(name.find_first_of(" \t") == std::string_view::npos, "an unquoted name holds no blank or tab");
    fuzz::require(tail.empty() || tail[0] == ' ' || tail[0] == '\t', "the blank or tab after the name stays with the tail");
  }
}

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

void check_entry(std::string_view entry) {
  const bool drive = entry.size() >= 4 && entry[0] == '=' && is_letter(entry[1]) && entry.substr(2, 2) == ":=";
  const bool own = drive || entry.starts_with("=::=") || entry.starts_with("=ExitCode=") ||
                   entry.starts_with("=ExitCodeAscii=");
  fuzz::require(toolframe::windows::is_command_interpreter_entry(entry) == own,
                "cmd.exe's own entries, and those alone, are passed over");
}

void check_fold(std::string line) {
  const std::string typed = line;
  const std::size_t size =
      toolframe::windows::fold_console_line(reinterpret_cast<unsigned char*>(line.data()), line.size());
  const std::string folded = line.substr(0, size);
  if (typed.ends_with("\r\n")) {
    fuzz::require(folded == typed.substr(0, typed.size() - 2) + "\n", "a closing CR LF becomes one line feed");
  } else {
    fuzz::require(folded == typed, "any other line arrives as it was typed");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  check_command_tail(bytes);
  check_entry(bytes);
  check_fold(bytes);
  return 0;
}
