// The pure pieces of the Windows platform layer.
#include "windows_text.h"

namespace toolframe::windows {

std::string_view command_tail(std::string_view command_line) {
  std::size_t end = 0;
  if (command_line.starts_with('"')) {
    const std::size_t quote = command_line.find('"', 1);
    // An unclosed quote makes the whole line the name and the tail empty; for `"a b" c` the quote
    // is at 4, leaving " c".
    end = quote == std::string_view::npos ? command_line.size() : quote + 1;
  } else {
    end = command_line.find_first_of(" \t");
    if (end == std::string_view::npos) end = command_line.size();
  }
  return command_line.substr(end);
}

bool is_command_interpreter_entry(std::string_view entry) {
  // The size test comes first so that short entries never index past their end.
  const bool drive = entry.size() >= 4 && entry[0] == '=' && entry[2] == ':' && entry[3] == '=' &&
                     ((entry[1] >= 'A' && entry[1] <= 'Z') || (entry[1] >= 'a' && entry[1] <= 'z'));
  return drive || entry.starts_with("=::=") || entry.starts_with("=ExitCode=") ||
         entry.starts_with("=ExitCodeAscii=");
}

std::size_t fold_console_line(unsigned char* line, std::size_t size) {
  // Checking the size first keeps size - 2 from wrapping around.
  if (size >= 2 && line[size - 2] == '\r' && line[size - 1] == '\n') {
    // Edits the buffer in place: "a\r\n" of size 3 becomes "a\n" of size 2.
    line[size - 2] = '\n';
    return size - 1;
  }
  return size;
}

}  // namespace toolframe::windows
