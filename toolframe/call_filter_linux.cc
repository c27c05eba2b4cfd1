// The confinement's allow-list as a seccomp program.
//
// The kernel keeps a cache of the calls a filter allows whatever their
// arguments, built when the filter is installed by running it for every
// call number of every interface; that costs each process time in
// proportion to the path a number takes. So the program first sends read
// and write, the calls made by the thousand, to a short allowing path,
// which the cache answers from then on, and every other number after three
// instructions to a load the cache can't evaluate, which ends its work
// there. The rest are few calls a run, checked one by one.
#include "call_filter_linux.h"

#include <linux/audit.h>
#include <linux/seccomp.h>
#include <sys/mman.h>
#include <sys/syscall.h>

#include <cerrno>

namespace toolframe::platform {

namespace {

// What a call must show by its arguments to be let through.
enum class Rule {
  ANY,
  STANDARD_HANDLE,  // its first argument is 0, 1 or 2 (where others stay open)
  NO_EXECUTE,       // its protection (third argument) grants no running
  MAPPING,          // that, and its descriptor is none, or a standard one
  MAPPING_UNSEEN,   // a mapping whose arguments lie in memory, out of sight
  OWN_PROCESS,      // its first argument is the process's own ID
};

struct Allowed {
  long number;
  Rule rule;
};

// The new memory a tool's allocator asks for.
#if defined(__s390x__)
constexpr Allowed MAP = {SYS_mmap, Rule::MAPPING_UNSEEN};  // s390x passes a pointer to them
#elif defined(SYS_mmap2)
constexpr Allowed MAP = {SYS_mmap2, Rule::MAPPING};  // 32-bit systems count in pages
#else
constexpr Allowed MAP = {SYS_mmap, Rule::MAPPING};
#endif

// Every call a tool makes once confined, besides read and write.
constexpr Allowed ALLOWED[] = {
    {SYS_lseek, Rule::STANDARD_HANDLE},  // replaying standard input
#ifdef SYS__llseek
    {SYS__llseek, Rule::STANDARD_HANDLE},  // the same, on 32-bit systems
#endif
    {SYS_close, Rule::ANY},
    {SYS_writev, Rule::STANDARD_HANDLE},  // the C library's last words
    {SYS_exit_group, Rule::ANY},
    {SYS_exit, Rule::ANY},
    {SYS_brk, Rule::ANY},
    MAP,
    {SYS_munmap, Rule::ANY},
    {SYS_mremap, Rule::ANY},
    {SYS_mprotect, Rule::NO_EXECUTE},
    {SYS_rt_sigreturn, Rule::ANY},
#ifdef SYS_sigreturn
    {SYS_sigreturn, Rule::ANY},
#endif
    {SYS_restart_syscall, Rule::ANY},  // a read resumed after a stop
    // abort(): its signal mask, its own IDs and its signal to itself.
    {SYS_rt_sigprocmask, Rule::ANY},
    {SYS_getpid, Rule::ANY},
    {SYS_gettid, Rule::ANY},
    {SYS_tgkill, Rule::OWN_PROCESS},
#if TOOLS_SANITIZED
    // A sanitized build, never shipped: what the sanitizers' runtime calls
    // on its way out of a run (stack bounds, its locks).
    {SYS_sigaltstack, Rule::ANY},
    {SYS_futex, Rule::ANY},
#endif
};

constexpr std::uint32_t interface_of_build() {
#if defined(__x86_64__)
  return AUDIT_ARCH_X86_64;
#elif defined(__i386__)
  return AUDIT_ARCH_I386;
#elif defined(__aarch64__)
  return AUDIT_ARCH_AARCH64;
#elif defined(__arm__)
  return AUDIT_ARCH_ARM;
#elif defined(__powerpc64__) && defined(__LITTLE_ENDIAN__)
  return AUDIT_ARCH_PPC64LE;
#elif defined(__mips__) && defined(__MIPSEL__) && _MIPS_SIM == _ABI64
  return AUDIT_ARCH_MIPSEL64;
#elif defined(__mips__) && defined(__MIPSEL__) && _MIPS_SIM == _ABIO32
  return AUDIT_ARCH_MIPSEL;
#elif defined(__s390x__)
  return AUDIT_ARCH_S390X;
#elif defined(__riscv) && __riscv_xlen == 64
  return AUDIT_ARCH_RISCV64;
#else
  return 0;
#endif
}

// A processor the tools are built for without its row above would get no
// filter; it doesn't compile instead.
static_assert(interface_of_build() != 0, "no seccomp interface for this processor");

constexpr std::uint32_t ALLOW = SECCOMP_RET_ALLOW;
constexpr std::uint32_t REFUSE = SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA);

// The low 32 bits of argument index, where the kernel reads a descriptor,
// a protection or an ID.
constexpr std::uint32_t argument(unsigned index) {
  constexpr unsigned HIGH_FIRST = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? 4 : 0;
  return static_cast<std::uint32_t>(offsetof(seccomp_data, args)) + 8 * index + HIGH_FIRST;
}
constexpr std::uint32_t NUMBER = offsetof(seccomp_data, nr);
constexpr std::uint32_t INTERFACE = offsetof(seccomp_data, arch);
constexpr std::uint32_t INSTRUCTION = offsetof(seccomp_data, instruction_pointer);
constexpr std::uint32_t NO_DESCRIPTOR = 0xFFFFFFFF;  // -1, an anonymous mapping's
constexpr std::uint32_t HIGHEST_STANDARD = 2;

// Places in the program that jumps name before they are laid.
enum Label : unsigned char {
  NEXT,  // the instruction that follows
  QUICK,
  EACH,
  HANDLE,
  EXECUTE,
  MAPPED,
  OWN,
  ALLOWED_LABEL,
  REFUSED_LABEL,
  LABEL_COUNT,
};

class Assembler {
 public:
  explicit Assembler(CallFilter& filter) : filter_(filter) { filter_.length = 0; }

  void load(std::uint32_t offset) { emit(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset), NEXT, NEXT); }
  void answer(std::uint32_t action) { emit(BPF_STMT(BPF_RET | BPF_K, action), NEXT, NEXT); }
  // Jumps to when_true where the accumulator passes test against value.
  void jump(std::uint16_t test, std::uint32_t value, Label when_true, Label when_false) {
    emit(BPF_JUMP(BPF_JMP | test | BPF_K, value, 0, 0), when_true, when_false);
  }
  void place(Label label) { at_[label] = filter_.length; }

  // Turns the labels into offsets; each fits, since the program is short.
  void resolve() {
    static_assert(CallFilter::CAPACITY <= 256, "every jump must fit in a byte");
    for (std::size_t index = 0; index < filter_.length; ++index) {
      sock_filter& instruction = filter_.code[index];
      if (BPF_CLASS(instruction.code) != BPF_JMP) continue;
      instruction.jt = offset(index, targets_[index][0]);
      instruction.jf = offset(index, targets_[index][1]);
    }
  }

 private:
  void emit(sock_filter instruction, Label when_true, Label when_false) {
    targets_[filter_.length][0] = when_true;
    targets_[filter_.length][1] = when_false;
    filter_.code[filter_.length++] = instruction;
  }
  unsigned char offset(std::size_t from, Label to) const {
    return to == NEXT ? 0 : static_cast<unsigned char>(at_[to] - from - 1);
  }

  CallFilter& filter_;
  std::size_t at_[LABEL_COUNT] = {};
  Label targets_[CallFilter::CAPACITY][2] = {};
};

Label label_of(Rule rule, bool others_closed) {
  switch (rule) {
    case Rule::ANY:
      return ALLOWED_LABEL;
    case Rule::STANDARD_HANDLE:
      return others_closed ? ALLOWED_LABEL : HANDLE;
    case Rule::NO_EXECUTE:
      return EXECUTE;
    case Rule::MAPPING:
      return MAPPED;
    case Rule::MAPPING_UNSEEN:
      return others_closed ? ALLOWED_LABEL : REFUSED_LABEL;
    case Rule::OWN_PROCESS:
      return OWN;
  }
  return REFUSED_LABEL;
}

}  // namespace

std::uint32_t own_interface() { return interface_of_build(); }

CallFilter build_call_filter(ConfinedProcess process) {
  static_assert(SYS_write == SYS_read + 1, "read and write share one range test");
  CallFilter filter;
  Assembler program(filter);
  const Label handle_or_allow = process.others_closed ? ALLOWED_LABEL : HANDLE;

  program.load(NUMBER);
  program.jump(BPF_JGT, SYS_write, EACH, NEXT);
  program.jump(BPF_JGE, SYS_read, QUICK, EACH);

  program.place(QUICK);
  program.load(INTERFACE);
  program.jump(BPF_JEQ, own_interface(), handle_or_allow, REFUSED_LABEL);

  program.place(EACH);
  program.load(INSTRUCTION);  // where the cache's evaluation ends
  program.load(INTERFACE);
  program.jump(BPF_JEQ, own_interface(), NEXT, REFUSED_LABEL);
  program.load(NUMBER);
  for (const Allowed& allowed : ALLOWED) {
    program.jump(BPF_JEQ, static_cast<std::uint32_t>(allowed.number), label_of(allowed.rule, process.others_closed),
                 NEXT);
  }
  program.answer(REFUSE);

  program.place(HANDLE);
  program.load(argument(0));
  program.jump(BPF_JGT, HIGHEST_STANDARD, REFUSED_LABEL, ALLOWED_LABEL);

  program.place(EXECUTE);
  program.load(argument(2));
  program.jump(BPF_JSET, PROT_EXEC, REFUSED_LABEL, ALLOWED_LABEL);

  program.place(MAPPED);
  program.load(argument(2));
  program.jump(BPF_JSET, PROT_EXEC, REFUSED_LABEL, process.others_closed ? ALLOWED_LABEL : NEXT);
  program.load(argument(4));
  program.jump(BPF_JEQ, NO_DESCRIPTOR, ALLOWED_LABEL, NEXT);
  program.jump(BPF_JGT, HIGHEST_STANDARD, REFUSED_LABEL, ALLOWED_LABEL);

  program.place(OWN);
  program.load(argument(0));
  program.jump(BPF_JEQ, process.own_id, ALLOWED_LABEL, REFUSED_LABEL);

  program.place(ALLOWED_LABEL);
  program.answer(ALLOW);
  program.place(REFUSED_LABEL);
  program.answer(REFUSE);
  program.resolve();
  return filter;
}

}  // namespace toolframe::platform
