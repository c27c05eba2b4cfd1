// The pure pieces of the Windows platform layer: what it makes of the
// command line, the environment block and a typed console line.
#pragma once

#include <cstddef>
#include <string_view>

namespace toolframe::windows {

/// The command tail of a process's command line: what follows the program
/// name, which runs up to the closing double quote when the line begins
/// with one, else up to the first blank or tab. The blank or tab after the
/// name stays with the tail, as DOS kept it.
std::string_view command_tail(std::string_view command_line);

/// True for an environment entry that cmd.exe keeps for itself in every
/// child's environment: "=" followed by a letter and ":=" (=C:=C:\work),
/// "=::=", "=ExitCode=" and "=ExitCodeAscii=". Taken for the long command
/// line, such an entry would become the command line of every run.
bool is_command_interpreter_entry(std::string_view entry);

/// A typed console line's closing carriage return and line feed as one line
/// feed, as the console delivers a line; returns the line's new size.
std::size_t fold_console_line(unsigned char* line, std::size_t size);

}  // namespace toolframe::windows
