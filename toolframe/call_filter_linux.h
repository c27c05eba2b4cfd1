// The seccomp program that confines a tool on Linux: an allow-list of the
// system calls a tool makes once it has its command line, by name for the
// processor it was built for; every other call, and every call of another
// processor interface, fails with EPERM. Pure data, so that a test can run
// it on any processor the tools are built for.
#pragma once

#include <linux/filter.h>

#include <cstddef>
#include <cstdint>

// A sanitized build, never shipped, also lets through what the sanitizers'
// runtime calls on its way out of a run.
#if defined(__SANITIZE_ADDRESS__)
#define TOOLS_SANITIZED 1
#elif defined(__has_feature)
#define TOOLS_SANITIZED __has_feature(address_sanitizer)
#else
#define TOOLS_SANITIZED 0
#endif

namespace toolframe::platform {

struct CallFilter {
  static constexpr std::size_t CAPACITY = 96;
  sock_filter code[CAPACITY];
  std::size_t length;
};

/// What the filter needs to know of the process it confines.
struct ConfinedProcess {
  /// Every descriptor above 2 is closed; otherwise each call that takes
  /// one is let through only for 0, 1 and 2.
  bool others_closed;
  /// The process's own ID, the one process it may signal (abort).
  std::uint32_t own_id;
};

/// The audit architecture of the interface the tools are built for.
std::uint32_t own_interface();

CallFilter build_call_filter(ConfinedProcess process);

}  // namespace toolframe::platform
