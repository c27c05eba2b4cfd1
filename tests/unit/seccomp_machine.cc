// The seccomp program machine: the accumulator, loads from the call's data,
// forward jumps and answers, each checked as the kernel's loader would.
#include "seccomp_machine.h"

#include <cstring>

namespace tooltest {

Verdict run_filter(const sock_filter* code, std::size_t length, const seccomp_data& call) {
  if (length == 0 || length > BPF_MAXINSNS) return {0, "a program of " + std::to_string(length) + " instructions"};
  std::uint32_t accumulator = 0;
  for (std::size_t at = 0; at < length; ++at) {
    const sock_filter& instruction = code[at];
    const auto where = [at] { return " at instruction " + std::to_string(at); };
    switch (instruction.code) {
      case BPF_LD | BPF_W | BPF_ABS:
        // Loads must be whole, aligned words inside the call's data. seccomp_data has 64 bytes, so
        // 60 is the last offset accepted.
        if (instruction.k % 4 != 0 || instruction.k > sizeof call - 4) {
          return {0, "a load from offset " + std::to_string(instruction.k) + where()};
        }
        std::memcpy(&accumulator, reinterpret_cast<const unsigned char*>(&call) + instruction.k, 4);
        continue;
      case BPF_RET | BPF_K:
        return {instruction.k, ""};
      case BPF_JMP | BPF_JA:
        // Compares with what is left, so a huge k can't overflow a sum. With length 5 and at 2,
        // two instructions follow: k may be 0 or 1, and 2 is a fault.
        if (instruction.k >= length - at - 1) return {0, "a jump past the end" + where()};
        // Jumps count from the next instruction; the loop's ++at supplies that extra step.
        at += instruction.k;
        continue;
      // Leaves only this switch, so that the conditional jumps are tried below.
      default:
        break;
    }
    bool taken;
    switch (instruction.code) {
      case BPF_JMP | BPF_JEQ | BPF_K:
        taken = accumulator == instruction.k;
        break;
      case BPF_JMP | BPF_JGT | BPF_K:
        taken = accumulator > instruction.k;
        break;
      case BPF_JMP | BPF_JGE | BPF_K:
        taken = accumulator >= instruction.k;
        break;
      case BPF_JMP | BPF_JSET | BPF_K:
        taken = (accumulator & instruction.k) != 0;
        break;
      default:
        return {0, "an unknown instruction " + std::to_string(instruction.code) + where()};
    }
    // Both targets are checked, the one not taken included, so a bad jump is found whichever way
    // the call's data sends it.
    if (at + 1 + instruction.jt >= length || at + 1 + instruction.jf >= length) {
      return {0, "a jump past the end" + where()};
    }
    at += taken ? instruction.jt : instruction.jf;
  }
  // Reached when the last instruction is a load, which runs off the end without an answer.
  return {0, "no answer at the end of the program"};
}

}  // namespace tooltest
