// Confinement to the three standard streams, on Linux: once a tool has its
// command line and knows its terminals, it closes every other descriptor
// it inherited and installs a seccomp filter that lets through only the
// calls it makes from then on (toolframe/call_filter_linux.cc), so that a
// fault met in its input can reach nothing but the streams it holds. A
// refused call fails with EPERM and never ends the process. Where the
// kernel has no seccomp filters, or an emulator keeps them for itself, the
// tool runs as it would without; where it has them and refuses this one,
// the tool doesn't run.
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "call_filter_linux.h"
#include "platform.h"

namespace toolframe::platform {

namespace {

// valgrind runs the tool on a processor of its own, which warns of every
// call it does not know and needs calls of its own at every step.
bool under_valgrind() {
  for (char* const* entry = environment(); *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "LD_PRELOAD=", 11) == 0 && std::strstr(*entry, "vgpreload") != nullptr) return true;
  }
  return false;
}

enum class Installed { YES, NO_FILTERS, REFUSED };

Installed install(const CallFilter& filter) {
  const sock_fprog program{static_cast<unsigned short>(filter.length), const_cast<sock_filter*>(filter.code)};
  // The kernel's speculation guards for filtered processes protect one that
  // runs code it was handed; a tool runs none, and they slow every start.
  if (::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_SPEC_ALLOW, &program) == 0) {
    return Installed::YES;
  }
  // Kernels before 4.17 know no such flag, before 3.17 no such call; a
  // kernel without filters answers EINVAL to both.
  if (errno != EINVAL && errno != ENOSYS) return Installed::REFUSED;
  if (::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) == 0) return Installed::YES;
  return errno == EINVAL ? Installed::NO_FILTERS : Installed::REFUSED;
}

}  // namespace

bool confine_to_standard_streams() {
  if (under_valgrind()) return true;
  // A filter is allowed only with it (kernels before 3.5, which have no
  // filters, know neither); it also keeps a program that a fault might
  // still start from gaining rights.
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return true;
  // Kernels before 5.9 can't close them in one call; the filter then checks
  // the descriptor of each call that takes one.
  const bool others_closed = ::syscall(SYS_close_range, 3U, ~0U, 0U) == 0;
  return install(build_call_filter({others_closed, static_cast<std::uint32_t>(::getpid())})) != Installed::REFUSED;
}

}  // namespace toolframe::platform
