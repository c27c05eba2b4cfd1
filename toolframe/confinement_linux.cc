// Confinement to the three standard streams, on Linux: once a tool has its
// command line, it gives up opening any path, running programs, networking
// and reaching other processes, so that a fault met in its input can reach
// nothing but the streams it already holds. Landlock refuses paths, TCP
// and what lies outside the process; a seccomp filter refuses the calls
// that Landlock cannot, each listed by name, none that a tool makes. Each
// step is taken where the kernel offers it and skipped where it doesn't
// (an older kernel, an emulator that keeps seccomp for itself); a refused
// call fails with EPERM or EACCES and never ends the process.
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform.h"

namespace toolframe::platform {

namespace {

// Landlock's interface, as the kernel defines it; the build machine's
// headers may be older than the kernels the tools meet.
struct RulesetAttributes {
  std::uint64_t handled_access_fs;
  std::uint64_t handled_access_net;
  std::uint64_t scoped;
};

struct [[gnu::packed]] PathBeneath {
  std::uint64_t allowed_access;
  std::int32_t parent_fd;
};

constexpr unsigned CREATE_RULESET_VERSION = 1;
constexpr int RULE_PATH_BENEATH = 1;
constexpr std::uint64_t READ_FILE = 1 << 2;
constexpr std::uint64_t READ_DIR = 1 << 3;

// What a tool gives up, by the Landlock ABI that first lets it be refused.
// No rule follows, so every right handled is refused everywhere.
struct Refusal {
  int abi;
  std::uint64_t paths;
  std::uint64_t tcp;
  std::uint64_t scopes;
};
constexpr Refusal REFUSED[] = {
    // Running, writing, reading and listing any path; removing and making
    // files, folders, devices, sockets, pipes and links.
    {1, (1 << 13) - 1, 0, 0},
    {2, 1 << 13, 0, 0},  // linking or renaming from one folder to another
    {3, 1 << 14, 0, 0},  // truncating a file by its path
    {4, 0, 1 << 0 | 1 << 1, 0},  // binding and connecting TCP sockets
    {5, 1 << 15, 0, 0},  // device controls on files opened after this
    {6, 0, 0, 1 << 0 | 1 << 1},  // abstract UNIX sockets and signals outside
};

// The calls the filter refuses: none that a tool makes, each of which
// Landlock does not refuse at every ABI.
constexpr long FILTERED[] = {
    SYS_execve, SYS_execveat,  // running a program
    SYS_socket, SYS_socketpair, SYS_connect, SYS_bind, SYS_listen, SYS_accept4,  // sockets at all
    SYS_sendto, SYS_sendmsg, SYS_sendmmsg,  // datagrams on a socket held already
    SYS_process_vm_readv, SYS_process_vm_writev,  // another process's memory
#ifdef SYS_accept
    SYS_accept,
#endif
#ifdef SYS_socketcall
    SYS_socketcall,
#endif
};

// The processor's system-call interface the filter was built for, and
// whether a call of another interface is refused. On x86 that other is the
// same processor's other interface, which no tool uses; elsewhere it is an
// emulator's host, which must keep its calls.
struct Interface {
  std::uint32_t audit_arch;
  bool refuse_others;
};
constexpr Interface interface() {
#if defined(__x86_64__)
  return {AUDIT_ARCH_X86_64, true};
#elif defined(__i386__)
  return {AUDIT_ARCH_I386, true};
#elif defined(__aarch64__)
  return {AUDIT_ARCH_AARCH64, false};
#elif defined(__arm__)
  return {AUDIT_ARCH_ARM, false};
#elif defined(__powerpc64__) && defined(__LITTLE_ENDIAN__)
  return {AUDIT_ARCH_PPC64LE, false};
#elif defined(__mips__) && defined(__MIPSEL__) && _MIPS_SIM == _ABI64
  return {AUDIT_ARCH_MIPSEL64, false};
#elif defined(__mips__) && defined(__MIPSEL__) && _MIPS_SIM == _ABIO32
  return {AUDIT_ARCH_MIPSEL, false};
#elif defined(__s390x__)
  return {AUDIT_ARCH_S390X, false};
#elif defined(__riscv) && __riscv_xlen == 64
  return {AUDIT_ARCH_RISCV64, false};
#else
  return {0, false};
#endif
}

// Each of the processors the tools are built for has its row above, so a
// filter that silently went unbuilt would not compile.
static_assert(interface().audit_arch != 0, "no seccomp interface for this processor");

// x86-64's x32 calls carry this bit; no tool makes one.
constexpr std::uint32_t X32_CALL_BIT = 0x40000000;
constexpr bool X32_EXISTS = interface().audit_arch == AUDIT_ARCH_X86_64;

// The sanitizers' leak check lists the process's threads under /proc/self
// at exit; a sanitized build, never shipped, leaves it that much.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
constexpr bool SANITIZED = __has_feature(address_sanitizer);
#else
constexpr bool SANITIZED = false;
#endif

// valgrind runs the tool on a processor of its own, which knows no
// Landlock and warns of every call it does not know.
bool under_valgrind() {
  for (char* const* entry = environment(); *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "LD_PRELOAD=", 11) == 0 && std::strstr(*entry, "vgpreload") != nullptr) return true;
  }
  return false;
}

void refuse_with_landlock() {
  const long abi = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, CREATE_RULESET_VERSION);
  if (abi < 1) return;  // no Landlock in this kernel, or turned off
  RulesetAttributes attributes{};
  for (const Refusal& refusal : REFUSED) {
    if (refusal.abi > abi) break;
    attributes.handled_access_fs |= refusal.paths;
    attributes.handled_access_net |= refusal.tcp;
    attributes.scoped |= refusal.scopes;
  }
  // A kernel takes the attributes its ABI knows, and no more.
  const std::size_t size = abi >= 6 ? sizeof attributes : abi >= 4 ? 2 * sizeof(std::uint64_t) : sizeof(std::uint64_t);
  const int ruleset = static_cast<int>(::syscall(SYS_landlock_create_ruleset, &attributes, size, 0));
  if (ruleset < 0) return;
  if (SANITIZED) {
    const int own = ::open("/proc/self", O_PATH | O_CLOEXEC);
    if (own >= 0) {
      const PathBeneath rule{READ_FILE | READ_DIR, own};
      ::syscall(SYS_landlock_add_rule, ruleset, RULE_PATH_BENEATH, &rule, 0);
      ::close(own);
    }
  }
  ::syscall(SYS_landlock_restrict_self, ruleset, 0);
  ::close(ruleset);
}

void refuse_with_seccomp() {
  constexpr Interface own = interface();
  constexpr std::size_t COUNT = sizeof FILTERED / sizeof FILTERED[0];
  // 0: the interface; 1: ours, or 2: another's answer; 3: the call;
  // [4: an x32 call]; then one test per call, allow, refuse.
  constexpr std::size_t FIRST_TEST = X32_EXISTS ? 5 : 4;
  constexpr std::size_t ALLOW = FIRST_TEST + COUNT;
  constexpr std::size_t REFUSE = ALLOW + 1;
  constexpr std::uint32_t ALLOWED = SECCOMP_RET_ALLOW;
  constexpr std::uint32_t REFUSED_WITH_EPERM = SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA);
  const auto to = [](std::size_t from, std::size_t target) { return static_cast<unsigned char>(target - from - 1); };
  sock_filter program[REFUSE + 1];
  program[0] = BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch));
  program[1] = BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, own.audit_arch, 1, 0);
  program[2] = BPF_STMT(BPF_RET | BPF_K, own.refuse_others ? REFUSED_WITH_EPERM : ALLOWED);
  program[3] = BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr));
  if (X32_EXISTS) program[4] = BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, X32_CALL_BIT, to(4, REFUSE), 0);
  for (std::size_t index = 0; index < COUNT; ++index) {
    const std::size_t at = FIRST_TEST + index;
    program[at] = BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(FILTERED[index]), to(at, REFUSE), 0);
  }
  program[ALLOW] = BPF_STMT(BPF_RET | BPF_K, ALLOWED);
  program[REFUSE] = BPF_STMT(BPF_RET | BPF_K, REFUSED_WITH_EPERM);
  const sock_fprog filter{static_cast<unsigned short>(REFUSE + 1), program};
  ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter, 0, 0);
}

}  // namespace

void confine_to_standard_streams() {
  if (under_valgrind()) return;
  // Neither step is allowed without it; it also keeps a program that a
  // fault might still start from gaining rights.
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return;
  refuse_with_landlock();
  refuse_with_seccomp();
}

}  // namespace toolframe::platform
