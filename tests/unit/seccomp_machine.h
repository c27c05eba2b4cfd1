// A classic BPF machine that runs a seccomp program as the kernel would,
// for the instructions such programs use, so that a filter built for any
// processor can be tried where the kernel can't install it (an emulator).
#pragma once

#include <linux/filter.h>
#include <linux/seccomp.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace tooltest {

struct Verdict {
  /// The program's answer (SECCOMP_RET_...), where it ran to one.
  std::uint32_t action;
  /// Empty, or why the program could not run to an answer.
  std::string fault;
};

/// Runs the length instructions at code against call; any instruction
/// outside loads of the call's words, forward jumps on constants and
/// constant answers is a fault, as is a jump or a load out of bounds.
Verdict run_filter(const sock_filter* code, std::size_t length, const seccomp_data& call);

}  // namespace tooltest
