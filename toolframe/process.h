// Process start and end: the frame owns the process around a tool's run.
#pragma once

namespace toolframe {

/// A tool's entry routine: the argument count and the vector, whose entry
/// count is null. It ends through finish_run or end_process.
using ToolMain = void (*)(int count, char** vector);

/// Builds the argument vector, settles the terminals and calls tool_main.
/// When the vector cannot be built, writes "Too many args." straight to
/// handle 2 and ends with EXIT_TOO_MANY_ARGS before the tool runs.
[[noreturn]] void start_process(int argc, char** argv, ToolMain tool_main);

/// Flushes and closes standard input, output and error, in that order, and
/// ends the process with status. Failures on the way are not reported.
[[noreturn]] void end_process(int status);

/// The end-of-run check. Flushes standard output; writes write_failure to
/// standard error when any write to it failed, then read_failure when a read
/// of standard input failed. Ends with EXIT_ERROR after either message,
/// otherwise with EXIT_DONE.
[[noreturn]] void finish_run(const char* write_failure, const char* read_failure);

}  // namespace toolframe
