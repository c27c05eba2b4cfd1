// The confinement's seccomp program, run in a BPF machine on the processor
// it was built for: the calls of a tool's run get through, every route out
// is refused. Under an emulator, where the kernel's filter is out of reach,
// it also takes the emulator's traces of the tools' own runs
// (tests/cross/trace_calls, folder in TOOLTEST_CALL_TRACES) and finds every
// call a tool made once confined allowed.
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/io_uring.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "seccomp_machine.h"
#include "toolframe/call_filter_linux.h"

namespace {

using toolframe::platform::build_call_filter;
using toolframe::platform::CallFilter;
using toolframe::platform::own_interface;

constexpr std::uint32_t OWN_ID = 4242;
constexpr std::uint32_t REFUSED = SECCOMP_RET_ERRNO | EPERM;
const CallFilter CLOSED = build_call_filter({true, OWN_ID});
const CallFilter OPEN = build_call_filter({false, OWN_ID});

struct Call {
  std::string name;
  long number;
  std::vector<std::uint64_t> arguments = {};
  std::uint32_t interface = own_interface();
};

std::uint32_t verdict(const CallFilter& filter, const Call& call) {
  seccomp_data data{};
  data.nr = static_cast<int>(call.number);
  data.arch = call.interface;
  data.instruction_pointer = 0x400000;
  for (std::size_t index = 0; index < call.arguments.size() && index < 6; ++index) {
    data.args[index] = call.arguments[index];
  }
  const tooltest::Verdict ran = tooltest::run_filter(filter.code, filter.length, data);
  EXPECT_EQ(ran.fault, "") << call.name;
  return ran.action;
}

std::string both(const Call& call) {
  return call.name + ": with other descriptors closed " + std::to_string(verdict(CLOSED, call)) +
         ", left open " + std::to_string(verdict(OPEN, call));
}

constexpr std::uint64_t ANONYMOUS = static_cast<std::uint64_t>(-1);
#define CALL(name, ...) Call{#name, SYS_##name, {__VA_ARGS__}}

// The calls the filter lets through by their descriptor (close takes any).
void add_descriptor_calls(std::vector<Call>& calls, std::uint64_t handle) {
  calls.push_back(CALL(read, handle, 0x1000, 1024));
  calls.push_back(CALL(write, handle, 0x1000, 1024));
  calls.push_back(CALL(writev, handle, 0x1000, 2));
  calls.push_back(CALL(lseek, handle, 0, SEEK_SET));
#ifdef SYS__llseek
  calls.push_back(CALL(_llseek, handle, 0, 0, 0x1000, SEEK_SET));
#endif
}

TEST(CallFilter, LetsThroughTheCallsOfARunOnTheStandardStreams) {
  std::vector<Call> calls;
  for (std::uint64_t handle = 0; handle <= 2; ++handle) {
    add_descriptor_calls(calls, handle);
    calls.push_back(CALL(close, handle));
  }
#if defined(__s390x__)
  // Its arguments lie in memory, out of the filter's sight: allowed only
  // where nothing else is open (refused otherwise, below).
  EXPECT_EQ(verdict(CLOSED, CALL(mmap, 0x1000)), SECCOMP_RET_ALLOW);
#elif defined(SYS_mmap2)
  calls.push_back(CALL(mmap2, 0, 65536, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, ANONYMOUS, 0));
#else
  calls.push_back(CALL(mmap, 0, 65536, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, ANONYMOUS, 0));
#endif
  for (const Call& call : {CALL(exit_group, 0), CALL(exit, 0), CALL(brk, 0), CALL(munmap, 0x1000, 4096),
                           CALL(mremap, 0x1000, 4096, 8192, MREMAP_MAYMOVE), CALL(mprotect, 0x1000, 4096, PROT_READ),
                           CALL(mprotect, 0x1000, 4096, PROT_READ | PROT_WRITE), CALL(rt_sigreturn),
                           CALL(restart_syscall), CALL(rt_sigprocmask, SIG_BLOCK, 0x1000, 0, 8), CALL(getpid),
                           CALL(gettid), CALL(tgkill, OWN_ID, OWN_ID, SIGABRT)}) {
    calls.push_back(call);
  }
  for (const Call& call : calls) {
    EXPECT_EQ(verdict(CLOSED, call), SECCOMP_RET_ALLOW) << both(call);
    EXPECT_EQ(verdict(OPEN, call), SECCOMP_RET_ALLOW) << both(call);
  }
}

TEST(CallFilter, RefusesEveryRouteOut) {
  io_uring_params ring{};
  std::vector<Call> calls{
      CALL(openat, static_cast<std::uint64_t>(AT_FDCWD), 0x1000, O_RDONLY),
      CALL(socket, AF_INET, SOCK_STREAM, 0),
      CALL(socketpair, AF_UNIX, SOCK_STREAM, 0, 0x1000),
      CALL(connect, 0, 0x1000, 16),
      CALL(sendto, 1, 0x1000, 5, 0, 0x2000, 16),
      CALL(ioctl, 0, TIOCSTI, 0x1000),
      CALL(ioctl, 1, TIOCSWINSZ, 0x1000),
      CALL(ioctl, 2, TIOCLINUX, 0x1000),
      CALL(ioctl, 0, TCGETS, 0x1000),
      CALL(io_uring_setup, 4, reinterpret_cast<std::uintptr_t>(&ring)),
      CALL(io_uring_enter, 0, 1, 1, 1),
      CALL(io_uring_register, 0, 0, 0, 0),
      CALL(dup, 0),
      CALL(dup3, 0, 5, 0),
      CALL(fcntl, 0, F_DUPFD, 3),
      CALL(mprotect, 0x1000, 4096, PROT_READ | PROT_EXEC),
      CALL(mprotect, 0x1000, 4096, PROT_EXEC),
      CALL(clone, SIGCHLD, 0, 0, 0, 0),
      CALL(clone3, 0x1000, 88),
      CALL(execve, 0x1000, 0x2000, 0x3000),
      CALL(execveat, 0, 0x1000, 0x2000, 0x3000, 0),
      CALL(kill, 1, SIGKILL),
      CALL(tgkill, 1, 1, SIGKILL),
      CALL(tgkill, OWN_ID + 1, OWN_ID + 1, SIGABRT),
      CALL(tkill, OWN_ID, SIGABRT),
      CALL(ptrace, 0x4206, 1, 0, 0),
      CALL(process_vm_writev, 1, 0x1000, 1, 0x2000, 1, 0),
      CALL(prctl, 4, 0),
      CALL(prlimit64, 1, 0, 0x1000, 0),
      CALL(setpriority, 0, 1, 19),
      CALL(sched_setaffinity, 1, 8, 0x1000),
      CALL(pidfd_open, 1, 0),
      CALL(perf_event_open, 0x1000, 1, ANONYMOUS, ANONYMOUS, 0),
      CALL(unshare, CLONE_NEWUSER),
      CALL(setns, 0, 0),
      CALL(memfd_create, 0x1000, 0),
      CALL(userfaultfd, 0),
      CALL(bpf, 0, 0x1000, 72),
      CALL(add_key, 0x1000, 0x2000, 0x3000, 6, 0),
      CALL(keyctl, 1, 0),
      CALL(msgsnd, 0, 0x1000, 8, 0),
      CALL(shmat, 0, 0, 0),
      CALL(fchmodat, static_cast<std::uint64_t>(AT_FDCWD), 0x1000, 0777),
      CALL(setxattr, 0x1000, 0x2000, 0x3000, 1, 0),
      CALL(name_to_handle_at, static_cast<std::uint64_t>(AT_FDCWD), 0x1000, 0x2000, 0x3000, 0),
      CALL(inotify_init1, 0),
      CALL(syslog, 10, 0, 0),
      CALL(clock_settime, 0, 0x1000),
      CALL(seccomp, 1, 0, 0x1000),
      CALL(close_range, 0, 2, 0),
#if !TOOLS_SANITIZED
      CALL(sigaltstack, 0x1000, 0),
      CALL(futex, 0x1000, 0, 1, 0),
#endif
#ifdef SYS_open
      CALL(open, 0x1000, O_RDONLY),
#endif
#ifdef SYS_fork
      CALL(fork),
#endif
#ifdef SYS_vfork
      CALL(vfork),
#endif
#ifdef SYS_socketcall
      CALL(socketcall, 1, 0x1000),
#endif
#ifdef SYS_ipc
      CALL(ipc, 11, 0, 0, 0),
#endif
#ifdef SYS_mmap2
      CALL(mmap2, 0, 4096, PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, ANONYMOUS, 0),
#ifdef SYS_mmap
      CALL(mmap, 0x1000),  // the old call, its arguments in memory
#endif
#elif !defined(__s390x__)
      CALL(mmap, 0, 4096, PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, ANONYMOUS, 0),
      CALL(mmap, 0, 4096, PROT_EXEC, MAP_PRIVATE, 0, 0),
#endif
  };
  // Numbers past every interface's table, and the x32 interface's calls.
  calls.push_back({"number 100000", 100000});
  calls.push_back({"number -1", -1});
#if defined(__x86_64__)
  calls.push_back({"x32 read", 0x40000000 | SYS_read, {0, 0x1000, 1}});
  calls.push_back({"x32 write", 0x40000000 | SYS_write, {1, 0x1000, 1}});
#endif
  for (const Call& call : calls) {
    EXPECT_EQ(verdict(CLOSED, call), REFUSED) << both(call);
    EXPECT_EQ(verdict(OPEN, call), REFUSED) << both(call);
  }
}

TEST(CallFilter, RefusesEveryCallOfEveryOtherInterface) {
  for (const std::uint32_t interface : std::initializer_list<std::uint32_t>{AUDIT_ARCH_X86_64, AUDIT_ARCH_I386, AUDIT_ARCH_AARCH64, AUDIT_ARCH_ARM, AUDIT_ARCH_PPC64LE, AUDIT_ARCH_PPC64,
        AUDIT_ARCH_PPC, AUDIT_ARCH_MIPSEL64, AUDIT_ARCH_MIPSEL64N32, AUDIT_ARCH_MIPSEL, AUDIT_ARCH_MIPS64,
        AUDIT_ARCH_MIPS, AUDIT_ARCH_S390X, AUDIT_ARCH_S390, AUDIT_ARCH_RISCV64, AUDIT_ARCH_RISCV32}) {
    if (interface == own_interface()) continue;
    // Past the highest numbers any of them uses (MIPS n32's, from 6000).
    for (long number = 0; number < 7000; ++number) {
      const Call call{"", number, {0, 0x1000, 1, 0, 0, 0}, interface};
      ASSERT_EQ(verdict(CLOSED, call), REFUSED) << "interface " << interface << ", number " << number;
      ASSERT_EQ(verdict(OPEN, call), REFUSED) << "interface " << interface << ", number " << number;
    }
  }
}

// On a kernel that can't close them, descriptors above 2 stay open: each
// call that takes one refuses all but the standard three.
TEST(CallFilter, RefusesOtherDescriptorsWhereTheyStayOpen) {
  std::vector<Call> calls;
  for (const std::uint64_t handle : {std::uint64_t{3}, std::uint64_t{1000}, ANONYMOUS, std::uint64_t{0x7fffffff}}) {
    add_descriptor_calls(calls, handle);
  }
#if defined(__s390x__)
  calls.push_back(CALL(mmap, 0x1000));  // out of sight: refused unless nothing else is open
#elif defined(SYS_mmap2)
  calls.push_back(CALL(mmap2, 0, 4096, PROT_READ, MAP_SHARED, 3, 0));
#else
  calls.push_back(CALL(mmap, 0, 4096, PROT_READ, MAP_SHARED, 3, 0));
#endif
  for (const Call& call : calls) EXPECT_EQ(verdict(OPEN, call), REFUSED) << both(call);
}

// The calls a tool made under the emulator, by the emulator's trace.

const std::map<std::string, long> CALL_NUMBERS{
#include "call_names.inc"
};

const std::map<std::string, std::uint64_t> CONSTANTS{
    {"NULL", 0},
    {"PROT_NONE", PROT_NONE},
    {"PROT_READ", PROT_READ},
    {"PROT_WRITE", PROT_WRITE},
    {"PROT_EXEC", PROT_EXEC},
    {"MAP_SHARED", MAP_SHARED},
    {"MAP_PRIVATE", MAP_PRIVATE},
    {"MAP_FIXED", MAP_FIXED},
    {"MAP_ANONYMOUS", MAP_ANONYMOUS},
    {"MAP_NORESERVE", MAP_NORESERVE},
    {"MAP_DENYWRITE", MAP_DENYWRITE},
    {"MAP_POPULATE", MAP_POPULATE},
    {"MAP_STACK", MAP_STACK},
    {"SEEK_SET", SEEK_SET},
    {"SEEK_CUR", SEEK_CUR},
    {"SEEK_END", SEEK_END},
    {"SIG_BLOCK", SIG_BLOCK},
    {"SIG_UNBLOCK", SIG_UNBLOCK},
    {"SIG_SETMASK", SIG_SETMASK},
    {"SIGABRT", SIGABRT},
    {"SIGPIPE", SIGPIPE},
};

// One argument as the trace shows it: a number, or constants joined by |.
std::optional<std::uint64_t> argument_value(const std::string& text) {
  if (text.empty()) return std::nullopt;
  if (text[0] == '-' || (text[0] >= '0' && text[0] <= '9')) {
    char* end = nullptr;
    errno = 0;
    const std::uint64_t value = text[0] == '-' ? static_cast<std::uint64_t>(std::strtoll(text.c_str(), &end, 0))
                                               : std::strtoull(text.c_str(), &end, 0);
    if (errno != 0 || *end != '\0') return std::nullopt;
    return value;
  }
  std::uint64_t value = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t bar = std::min(text.find('|', start), text.size());
    const auto known = CONSTANTS.find(text.substr(start, bar - start));
    if (known == CONSTANTS.end()) return std::nullopt;
    value |= known->second;
    start = bar + 1;
  }
  return value;
}

// A call's line in the trace, "PID NAME(ARGUMENTS) = RESULT": the name
// and what follows its parenthesis; none for other lines, the tool's own
// output written between a call and its result.
std::optional<std::pair<std::string, std::string>> call_line(const std::string& line) {
  std::size_t at = 0;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
  if (at == 0 || at >= line.size() || line[at] != ' ') return std::nullopt;
  const std::size_t name = ++at;
  while (at < line.size() && ((line[at] >= 'a' && line[at] <= 'z') || (line[at] >= '0' && line[at] <= '9') ||
                              line[at] == '_')) {
    ++at;
  }
  if (at == name || at >= line.size() || line[at] != '(') return std::nullopt;
  return std::pair{line.substr(name, at - name), line.substr(at + 1)};
}

// The call of such a line, its arguments split at the commas outside
// quotes and brackets; none where a name or an argument can't be read.
std::optional<Call> read_call(const std::string& name, const std::string& rest) {
  const auto number = CALL_NUMBERS.find(name);
  if (number == CALL_NUMBERS.end()) return std::nullopt;
  Call call{name, number->second};
  std::string argument;
  int depth = 0;
  bool quoted = false;
  bool text = false;  // a text stands for its address, which the filter never reads
  for (const char each : rest) {
    if (quoted) {
      quoted = each != '"';
      continue;
    }
    if (each == '"') {
      quoted = text = true;
      continue;
    }
    if (each == '{' || each == '[') ++depth;
    if (each == '}' || each == ']') --depth;
    if (depth > 0) continue;
    if ((each == ',' || each == ')') && (text || !argument.empty())) {
      const std::optional<std::uint64_t> value = text ? std::optional<std::uint64_t>(0) : argument_value(argument);
      if (!value) return std::nullopt;
      call.arguments.push_back(*value);
      argument.clear();
      text = false;
    }
    if (each == ')') return call;
    if (each != ',' && each != ' ') argument += each;
  }
  return call;
}

// Where the tool tried to install its filter, by the seccomp call or the
// prctl it falls back to (both refused under the emulator).
bool attempts_the_filter(const std::string& line) {
  const auto call = call_line(line);
  return call && ((call->first == "seccomp" && call->second.rfind("1,", 0) == 0) ||
                  (call->first == "prctl" && call->second.rfind("22,2,", 0) == 0));
}

TEST(CallFilter, AllowsEveryCallTheToolsMadeInTheirTraces) {
  const char* folder = std::getenv("TOOLTEST_CALL_TRACES");
  if (folder == nullptr) {
    GTEST_SKIP() << "no traces: natively the whole suite runs the tools confined";
  }
  std::size_t traces = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".strace") continue;
    ++traces;
    std::ifstream file(entry.path());
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    std::size_t confined = lines.size();
    for (std::size_t index = 0; index < lines.size(); ++index) {
      if (attempts_the_filter(lines[index])) confined = index + 1;
    }
    ASSERT_LT(confined, lines.size()) << entry.path() << ": the tool never tried to confine itself, or made no call after";
    std::size_t calls = 0;
    for (std::size_t index = confined; index < lines.size(); ++index) {
      const auto line = call_line(lines[index]);
      if (!line) continue;
      const std::optional<Call> call = read_call(line->first, line->second);
      ASSERT_TRUE(call) << entry.path() << ": can't read " << lines[index];
      ++calls;
      EXPECT_EQ(verdict(CLOSED, *call), SECCOMP_RET_ALLOW) << entry.path() << ": " << lines[index];
      EXPECT_EQ(verdict(OPEN, *call), SECCOMP_RET_ALLOW) << entry.path() << ": " << lines[index];
    }
    EXPECT_GT(calls, 0U) << entry.path();
  }
  EXPECT_GT(traces, 0U) << "no traces in " << folder;
}

}  // namespace
