// The system calls behind toolframe/platform.h, for Linux and other POSIX
// systems.
#include "platform.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

// Each function passes its request to one POSIX or C library call. The read and write loops alone
// do more: they hide interrupted calls, and the write loop also hides partial transfers. The
// stream layer calls them by descriptor number, and the process code uses the rest at start and
// end.
extern "C" char** environ;

namespace toolframe::platform {

long read_handle(int handle, unsigned char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t count = ::read(handle, buffer, size);
    // The count is tested first because errno means something only after a failure.
    if (count >= 0 || errno != EINTR) return count;
  }
}

bool write_handle(int handle, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t count = ::write(handle, data, size);
    if (count < 0 && errno == EINTR) continue;
    // A full disk shows as a short write followed by a failing one.
    if (count <= 0) return false;
    // If 1000 of 1024 bytes went out, the next turn writes the remaining 24 from data + 1000.
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  return true;
}

bool seek_handle_to_start(int handle) { return ::lseek(handle, 0, SEEK_SET) == 0; }

bool handle_is_terminal(int handle) { return ::isatty(handle) == 1; }

void close_handle(int handle) { ::close(handle); }

// _exit runs no atexit handlers and flushes nothing, so end_process closes the streams first.
void exit_process(int status) { ::_exit(status); }

void restore_default_broken_pipe() { std::signal(SIGPIPE, SIG_DFL); }

char* const* environment() { return environ; }

CommandWords command_words(int argc, char** argv) { return {argc, argv}; }

void* allocate(std::size_t size) { return std::malloc(size); }

void* reallocate(void* memory, std::size_t size) { return std::realloc(memory, size); }

void release(void* memory) { std::free(memory); }

}  // namespace toolframe::platform
