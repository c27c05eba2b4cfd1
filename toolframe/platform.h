// The handful of system calls the frame makes. Nothing else in the frame
// touches the system: the build links platform_posix.cc or
// platform_windows.cc behind it, and a test can link a fake in its place.
#pragma once

#include <cstddef>

namespace toolframe::platform {

/// Reads up to size bytes from handle. Returns the count, 0 at the end of the
/// data, or -1 when the read fails. An interrupted call is retried.
long read_handle(int handle, unsigned char* buffer, std::size_t size);

/// Writes size bytes to handle, going on after partial writes. Returns false
/// when a write fails or transfers nothing.
bool write_handle(int handle, const unsigned char* data, std::size_t size);

/// Moves handle to its first byte; false when the system refuses.
bool seek_handle_to_start(int handle);

/// True when handle is a terminal.
bool handle_is_terminal(int handle);

/// Closes handle; failures are ignored.
void close_handle(int handle);

/// Ends the process at once with status as its return code.
[[noreturn]] void exit_process(int status);

/// Lets a broken pipe end the process, whatever the caller had set.
void restore_default_broken_pipe();

/// Gives up, for the rest of the run, every system call but those on the
/// three standard streams, for memory and for ending. Does nothing where
/// the system has no means for it (or an emulator or valgrind keeps them);
/// false where it has them and refused, so that a tool never runs without
/// a confinement the system offers.
bool confine_to_standard_streams();

/// The process environment: entries "NAME=value", ended by a null entry.
char* const* environment();

/// The command line as words that the frame joins by single blanks and
/// splits again; count words at words, the first standing for the program.
struct CommandWords {
  int count;
  char* const* words;
};

/// The command line from what main was given (and, where the system keeps
/// it whole, from the system), or nothing when no memory was left for it.
CommandWords command_words(int argc, char** argv);

/// size bytes of memory, or nullptr when none is left.
void* allocate(std::size_t size);

/// memory (from allocate, or nullptr) grown to size bytes, its contents kept;
/// nullptr when no memory is left, memory then still held as it was.
void* reallocate(void* memory, std::size_t size);

/// Returns memory from allocate or reallocate; nullptr is ignored.
void release(void* memory);

}  // namespace toolframe::platform
