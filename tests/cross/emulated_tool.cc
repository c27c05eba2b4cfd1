// A host stand-in for a tool built for another processor: runs it under
// qemu-user with exactly what a native run would get.
//
// Built by tests/cross/run with EMULATOR, SYSROOT and TOOL defined, and
// linked statically so that the host's loader never acts on the tool's
// LD_PRELOAD. What
// qemu-user 7.2 would otherwise change:
// - it rebuilds the guest's environment in reverse order, keeping the last
//   entry of each name, so the entries go to it reversed (the first of each
//   name then survives, which is the one the tools look at);
// - LD_PRELOAD would load into the emulator itself, so it is handed to the
//   guest alone (-E);
// - it would put the tool's path in argv[0] (-0 keeps the caller's);
// - it opens the tool's file on the lowest free handle, which a closed
//   standard handle would be; such a handle is taken by a pipe end that
//   fails exactly the calls a closed handle fails (a read of a write end, a
//   write of a read end, no seek, no terminal).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

void occupy_closed_standard_handles() {
  for (int handle = 0; handle < 3; ++handle) {
    if (::fcntl(handle, F_GETFD) >= 0) continue;
    int ends[2];
    if (::pipe(ends) != 0) continue;
    // Input gets the write end, outputs the read end.
    const int kept = handle == 0 ? ends[1] : ends[0];
    const int other = handle == 0 ? ends[0] : ends[1];
    if (kept != handle) {
      ::dup2(kept, handle);
      ::close(kept);
    }
    if (other > 2) ::close(other);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> environment;
  std::vector<const char*> arguments{EMULATOR, "-L", SYSROOT, "-0", argv[0]};
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "LD_PRELOAD=", 11) == 0) {
      arguments.push_back("-E");
      arguments.push_back(*entry);
    } else {
      environment.push_back(*entry);
    }
  }
  std::reverse(environment.begin(), environment.end());
  environment.push_back(nullptr);
  arguments.push_back(TOOL);
  for (int index = 1; index < argc; ++index) arguments.push_back(argv[index]);
  arguments.push_back(nullptr);
  occupy_closed_standard_handles();
  ::execve(EMULATOR, const_cast<char* const*>(arguments.data()), environment.data());
  std::perror(EMULATOR);
  return 127;
}
