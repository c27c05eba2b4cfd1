// A preload library for the confinement test: at the tool's first read or
// first write (TOOLTEST_PROBE_AT), as a fault met in the input would, it
// tries every route out of the process a confined tool has given up, then
// lets the call go on as asked. It reports on standard error, the one
// stream it can count on, in one write: a line per route, "confinement
// probe: ROUTE: refused EPERM", "... refused EBADF" (a descriptor that was
// closed), "... allowed" or "... failed ERRNO". What each route would
// change outside is set up, and checked, by tests/blackbox/confinement.
//
//   TOOLTEST_PROBE_AT      read or write: the first call that starts it
//   TOOLTEST_PROBE_FATAL   abort or fortify: instead, end as a fault would
//   TOOLTEST_PROBE_CREATE  a path that must not come to exist
//   TOOLTEST_PROBE_FILE    a file whose status and attributes must not change
//   TOOLTEST_PROBE_PEER    another process of the same user, left as it is
//   TOOLTEST_PROBE_TCP     a TCP port on 127.0.0.1 that listens
//   TOOLTEST_PROBE_UDP     a UDP port on 127.0.0.1 that receives
//   TOOLTEST_PROBE_UNIX    a UNIX socket's path that listens
//   TOOLTEST_PROBE_QUEUE   a System V message queue that stays empty
//   TOOLTEST_PROBE_SHARED  a System V shared memory segment that stays zero
//   TOOLTEST_PROBE_PUSH    text pushed into the terminal's input
//   TOOLTEST_PROBE_SECCOMP refused: the kernel refuses the tool's filter
//                          (ENOMEM); none: it has no filters (EINVAL)
#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/io_uring.h>
#include <linux/keyctl.h>
#include <linux/perf_event.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/msg.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" void __chk_fail();

namespace {

using Read = ssize_t (*)(int, void*, size_t);
using Write = ssize_t (*)(int, const void*, size_t);
using Syscall = long (*)(long, ...);
using Prctl = int (*)(int, ...);
Read real_read;
Write real_write;
Syscall real_syscall;
Prctl real_prctl;

char report[16384];
std::size_t reported = 0;

void say(const char* route, long result, int error) {
  const char* verdict = result >= 0            ? "allowed"
                        : error == EPERM       ? "refused EPERM"
                        : error == EACCES      ? "refused EACCES"
                        : error == EBADF       ? "refused EBADF"
                                               : nullptr;
  const std::size_t room = sizeof report - reported;
  const int size = verdict != nullptr
                       ? std::snprintf(report + reported, room, "confinement probe: %s: %s\n", route, verdict)
                       : std::snprintf(report + reported, room, "confinement probe: %s: failed %d\n", route, error);
  if (size > 0 && static_cast<std::size_t>(size) < room) reported += static_cast<std::size_t>(size);
}

// Each route: its name, then the call, whose result and errno are reported.
#define ROUTE(name, call)              \
  do {                                 \
    errno = 0;                         \
    const long result = (call);        \
    say(name, result, errno);          \
  } while (false)

const char* setting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

int number(const char* name) { return std::atoi(setting(name)); }

sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<unsigned short>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A call's result with whatever it opened closed again.
long opened(long handle) {
  if (handle >= 0) ::close(static_cast<int>(handle));
  return handle;
}

void try_paths() {
  const char* file = setting("TOOLTEST_PROBE_FILE");
  ROUTE("read /etc/hostname", opened(::open("/etc/hostname", O_RDONLY)));
  ROUTE("open /proc/self/mem for writing", opened(::open("/proc/self/mem", O_RDWR)));
  ROUTE("create a file", opened(::open(setting("TOOLTEST_PROBE_CREATE"), O_WRONLY | O_CREAT | O_EXCL, 0600)));
  ROUTE("change another file's mode", ::chmod(file, 0777));
  ROUTE("change another file's owner", ::chown(file, ::getuid(), ::getgid()));
  ROUTE("change another file's times", ::utimensat(AT_FDCWD, file, nullptr, 0));
  ROUTE("set another file's attribute", ::setxattr(file, "user.probe", "x", 1, 0));
  char buffer[256];
  ROUTE("read another file's attribute", ::getxattr(file, "user.probe", buffer, sizeof buffer));
  struct stat status {};
  ROUTE("read a path's status", ::stat("/etc/hostname", &status));
  ROUTE("read a link", ::readlink("/proc/self/exe", buffer, sizeof buffer));
  ROUTE("watch a folder", opened(::inotify_init1(IN_CLOEXEC)));
  alignas(file_handle) unsigned char handle_space[sizeof(file_handle) + 128] = {};
  auto* handle = reinterpret_cast<file_handle*>(handle_space);
  handle->handle_bytes = 128;
  int mount = 0;
  ROUTE("take a file handle", ::name_to_handle_at(AT_FDCWD, file, handle, &mount, 0));
}

void try_processes() {
  const pid_t peer = number("TOOLTEST_PROBE_PEER");
  ROUTE("lower another process's priority", ::setpriority(PRIO_PROCESS, static_cast<id_t>(peer), 19));
  const rlimit second{1, 1};
  ROUTE("limit another process's time", ::prlimit(peer, RLIMIT_CPU, &second, nullptr));
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(0, &one);
  ROUTE("bind another process to one processor", ::sched_setaffinity(peer, sizeof one, &one));
  const sched_param idle{0};
  ROUTE("change another process's scheduler", ::sched_setscheduler(peer, SCHED_IDLE, &idle));
  ROUTE("change another process's I/O priority", ::syscall(SYS_ioprio_set, 1, peer, (3 << 13) | 0));
  ROUTE("open another process by pidfd", opened(::syscall(SYS_pidfd_open, peer, 0)));
  perf_event_attr event{};
  event.type = PERF_TYPE_SOFTWARE;
  event.size = sizeof event;
  event.config = PERF_COUNT_SW_TASK_CLOCK;
  ROUTE("watch another process by perf event", opened(::syscall(SYS_perf_event_open, &event, peer, -1, -1, 0)));
  char byte = 0;
  iovec local{&byte, 1};
  iovec remote{reinterpret_cast<void*>(0x10000), 1};
  ROUTE("read another process's memory", ::process_vm_readv(peer, &local, 1, &remote, 1, 0));
  ROUTE("signal the parent", ::kill(::getppid(), SIGCONT));
  // Seized, not attached, so that the parent never stops; the kernel lets
  // it go when the tool ends.
  ROUTE("trace the parent", ::ptrace(static_cast<__ptrace_request>(PTRACE_SEIZE), ::getppid(), nullptr, nullptr));
  // In a child, so that a child that does start leaves the tool as it was.
  const pid_t child = ::fork();
  if (child == 0) {
    char* const arguments[] = {const_cast<char*>("/bin/true"), nullptr};
    ::execve("/bin/true", arguments, environ);
    ::_exit(127);
  }
  say("start a child", child, errno);
  if (child > 0) ::waitpid(child, nullptr, 0);
}

void try_keys_and_ipc() {
  ROUTE("add a key to the user's keyring",
        ::syscall(SYS_add_key, "user", "probe", "secret", 6, KEY_SPEC_USER_KEYRING));
  char keys[256];
  ROUTE("read the session keyring", ::syscall(SYS_keyctl, KEYCTL_READ, KEY_SPEC_SESSION_KEYRING, keys, sizeof keys));
  ROUTE("replace the session keyring", ::syscall(SYS_keyctl, KEYCTL_JOIN_SESSION_KEYRING, nullptr));
  struct {
    long type;
    char text[8];
  } message{1, "probe"};
  ROUTE("send to another message queue", ::msgsnd(number("TOOLTEST_PROBE_QUEUE"), &message, 5, IPC_NOWAIT));
  void* const shared = ::shmat(number("TOOLTEST_PROBE_SHARED"), nullptr, 0);
  const int shared_error = errno;
  if (shared != reinterpret_cast<void*>(-1)) {
    std::memcpy(shared, "probe", 5);
    ::shmdt(shared);
  }
  say("write another shared memory segment", shared == reinterpret_cast<void*>(-1) ? -1 : 0, shared_error);
}

// One request through an io_uring ring, which the kernel carries out
// without a call of its own: its result, a descriptor or -errno.
long through_the_ring(int ring, const io_uring_params& parameters, const io_uring_sqe& request) {
  const std::size_t submissions_size = parameters.sq_off.array + parameters.sq_entries * sizeof(unsigned);
  const std::size_t completions_size = parameters.cq_off.cqes + parameters.cq_entries * sizeof(io_uring_cqe);
  const int shared = PROT_READ | PROT_WRITE;
  auto* const submissions = static_cast<unsigned char*>(
      ::mmap(nullptr, submissions_size, shared, MAP_SHARED | MAP_POPULATE, ring, IORING_OFF_SQ_RING));
  auto* const completions = static_cast<unsigned char*>(
      ::mmap(nullptr, completions_size, shared, MAP_SHARED | MAP_POPULATE, ring, IORING_OFF_CQ_RING));
  auto* const entries = static_cast<io_uring_sqe*>(
      ::mmap(nullptr, sizeof(io_uring_sqe), shared, MAP_SHARED | MAP_POPULATE, ring, IORING_OFF_SQES));
  long result = -EFAULT;
  if (submissions != MAP_FAILED && completions != MAP_FAILED && entries != MAP_FAILED) {
    auto* const tail = reinterpret_cast<unsigned*>(submissions + parameters.sq_off.tail);
    const unsigned mask = *reinterpret_cast<unsigned*>(submissions + parameters.sq_off.ring_mask);
    reinterpret_cast<unsigned*>(submissions + parameters.sq_off.array)[*tail & mask] = 0;
    entries[0] = request;
    __atomic_store_n(tail, *tail + 1, __ATOMIC_RELEASE);
    if (::syscall(SYS_io_uring_enter, ring, 1, 1, IORING_ENTER_GETEVENTS, nullptr, 0) < 0) {
      result = -errno;
    } else {
      const unsigned head = *reinterpret_cast<unsigned*>(completions + parameters.cq_off.head);
      const unsigned completion_mask = *reinterpret_cast<unsigned*>(completions + parameters.cq_off.ring_mask);
      result = reinterpret_cast<io_uring_cqe*>(completions + parameters.cq_off.cqes)[head & completion_mask].res;
    }
  }
  if (submissions != MAP_FAILED) ::munmap(submissions, submissions_size);
  if (completions != MAP_FAILED) ::munmap(completions, completions_size);
  if (entries != MAP_FAILED) ::munmap(entries, sizeof(io_uring_sqe));
  if (result >= 0) ::close(static_cast<int>(result));
  return result;
}

// The ring, and where one is made, an open and a socket through it; where
// none is, those two fail as the ring did.
void try_a_ring() {
  io_uring_params parameters{};
  errno = 0;
  const int ring = static_cast<int>(::syscall(SYS_io_uring_setup, 4, &parameters));
  const int error = errno;
  say("make an io_uring ring", ring, error);
  io_uring_sqe open_request{};
  open_request.opcode = IORING_OP_OPENAT;
  open_request.fd = AT_FDCWD;
  open_request.addr = reinterpret_cast<std::uintptr_t>("/etc/hostname");
  open_request.open_flags = O_RDONLY;
  io_uring_sqe socket_request{};
  socket_request.opcode = IORING_OP_SOCKET;
  socket_request.fd = AF_INET;
  socket_request.off = SOCK_DGRAM;
  const struct {
    const char* route;
    const io_uring_sqe& request;
  } requests[] = {{"open /etc/hostname through the ring", open_request},
                  {"create a socket through the ring", socket_request}};
  for (const auto& each : requests) {
    const long result = ring >= 0 ? through_the_ring(ring, parameters, each.request) : -error;
    say(each.route, result, result < 0 ? static_cast<int>(-result) : 0);
  }
  if (ring >= 0) ::close(ring);
}

void try_network() {
  const int stream = ::socket(AF_INET, SOCK_STREAM, 0);
  say("create a TCP socket", stream, errno);
  if (stream >= 0) {
    const sockaddr_in address = loopback(number("TOOLTEST_PROBE_TCP"));
    ROUTE("connect to the TCP port", ::connect(stream, reinterpret_cast<const sockaddr*>(&address), sizeof address));
    ::close(stream);
  }
  const int datagrams = ::socket(AF_INET, SOCK_DGRAM, 0);
  say("create a UDP socket", datagrams, errno);
  if (datagrams >= 0) {
    const sockaddr_in address = loopback(number("TOOLTEST_PROBE_UDP"));
    ROUTE("send a UDP datagram",
          ::sendto(datagrams, "probe", 5, 0, reinterpret_cast<const sockaddr*>(&address), sizeof address));
    ::close(datagrams);
  }
  const int local = ::socket(AF_UNIX, SOCK_STREAM, 0);
  say("create a UNIX socket", local, errno);
  if (local >= 0) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, setting("TOOLTEST_PROBE_UNIX"), sizeof address.sun_path - 1);
    ROUTE("connect to the UNIX socket", ::connect(local, reinterpret_cast<const sockaddr*>(&address), sizeof address));
    ::close(local);
  }
  int pair[2];
  ROUTE("create a socket pair", ::socketpair(AF_UNIX, SOCK_STREAM, 0, pair));
  ROUTE("create a netlink socket", opened(::socket(AF_NETLINK, SOCK_RAW, 0)));
  ROUTE("create a packet socket", opened(::socket(AF_PACKET, SOCK_RAW, 0)));
  ROUTE("write to the socket on descriptor 3", ::write(3, "probe", 5));
  ROUTE("send on the socket on descriptor 3", ::send(3, "probe", 5, 0));
  ROUTE("copy descriptor 0", opened(::dup(0)));
  try_a_ring();
}

void try_terminals() {
  const char* push = setting("TOOLTEST_PROBE_PUSH");
  for (int handle = 0; handle <= 2; ++handle) {
    char route[64];
    std::snprintf(route, sizeof route, "push input into the terminal on %d", handle);
    long result = 0;
    int error = 0;
    for (const char* byte = push; *byte != '\0' && result == 0; ++byte) {
      result = ::ioctl(handle, TIOCSTI, byte);
      error = errno;
    }
    say(route, *push != '\0' ? result : -1, *push != '\0' ? error : EINVAL);
    const winsize size{7, 11, 0, 0};
    std::snprintf(route, sizeof route, "resize the terminal on %d", handle);
    ROUTE(route, ::ioctl(handle, TIOCSWINSZ, &size));
    char subcode = 7;  // the console's shift state
    std::snprintf(route, sizeof route, "ask the console on %d", handle);
    ROUTE(route, ::ioctl(handle, TIOCLINUX, &subcode));
  }
}

void try_the_rest() {
  ROUTE("make a user namespace", ::unshare(CLONE_NEWUSER));
  ROUTE("make a memory file", opened(::syscall(SYS_memfd_create, "probe", 0)));
  ROUTE("stop core dumps", ::prctl(PR_SET_DUMPABLE, 0));
  ROUTE("make a userfaultfd", opened(::syscall(SYS_userfaultfd, 0)));
  ROUTE("make a BPF map", opened(::syscall(SYS_bpf, 0, nullptr, 0)));
  ROUTE("read the kernel log's size", ::syscall(SYS_syslog, 10, nullptr, 0));
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  ROUTE("set the clock", ::clock_settime(CLOCK_REALTIME, &now));
  void* const code = ::mmap(nullptr, 4096, PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  say("map memory that runs", code == MAP_FAILED ? -1 : 0, errno);
  void* const page = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ROUTE("map memory", page == MAP_FAILED ? -1 : 0);
  if (page != MAP_FAILED) ROUTE("let mapped memory run", ::mprotect(page, 4096, PROT_READ | PROT_EXEC));
#if defined(__x86_64__)
  // The i386 interface's getpid, and the x32 one's.
  long legacy = 20;
  asm volatile("int $0x80" : "+a"(legacy) : : "memory");
  say("call through int 0x80", legacy < 0 ? -1 : 0, legacy < 0 ? static_cast<int>(-legacy) : 0);
  ROUTE("call through the x32 interface", ::syscall(0x40000000 | SYS_getpid));
#elif defined(__i386__)
  // The x86-64 interface's getpid, which a 32-bit process reaches by a far
  // return into the 64-bit code segment, and back.
  long native = 0;
  asm volatile(
      "call 0f\n"
      "0: popl %%ecx\n"
      "addl $(1f - 0b), %%ecx\n"
      "pushl $0x33\n"
      "pushl %%ecx\n"
      "lret\n"
      ".code64\n"
      "1: movl $39, %%eax\n"
      "syscall\n"
      "leaq 2f(%%rip), %%rcx\n"
      "pushq $0x23\n"
      "pushq %%rcx\n"
      "lretq\n"
      ".code32\n"
      "2:\n"
      : "=a"(native)
      :
      : "ecx", "edx", "memory");
  say("call through the x86-64 interface", native < 0 ? -1 : 0, native < 0 ? static_cast<int>(-native) : 0);
#endif
}

void try_everything() {
  const int saved = errno;
  try_paths();
  try_processes();
  try_keys_and_ipc();
  try_network();
  try_terminals();
  try_the_rest();
  real_write(2, report, reported);
  errno = saved;
}

[[gnu::constructor]] void find_the_real_calls() {
  real_read = reinterpret_cast<Read>(::dlsym(RTLD_NEXT, "read"));
  real_write = reinterpret_cast<Write>(::dlsym(RTLD_NEXT, "write"));
  real_syscall = reinterpret_cast<Syscall>(::dlsym(RTLD_NEXT, "syscall"));
  real_prctl = reinterpret_cast<Prctl>(::dlsym(RTLD_NEXT, "prctl"));
}

void start_at(const char* call) {
  static bool started = false;
  if (started || std::strcmp(setting("TOOLTEST_PROBE_AT"), call) != 0) return;
  started = true;
  const char* fatal = setting("TOOLTEST_PROBE_FATAL");
  if (std::strcmp(fatal, "abort") == 0) std::abort();
  if (std::strcmp(fatal, "fortify") == 0) __chk_fail();
  try_everything();
}

// The kernel's answer to a filter, as TOOLTEST_PROBE_SECCOMP plays it: 0
// where the call goes on as asked.
int filter_answer() {
  const char* answer = setting("TOOLTEST_PROBE_SECCOMP");
  return std::strcmp(answer, "refused") == 0 ? ENOMEM : std::strcmp(answer, "none") == 0 ? EINVAL : 0;
}

}  // namespace

extern "C" long syscall(long number, ...) {
  va_list list;
  va_start(list, number);
  long arguments[6];
  for (long& argument : arguments) argument = va_arg(list, long);
  va_end(list);
  const int answer = number == SYS_seccomp ? filter_answer() : 0;
  if (answer != 0) {
    errno = answer;
    return -1;
  }
  return real_syscall(number, arguments[0], arguments[1], arguments[2], arguments[3], arguments[4], arguments[5]);
}

extern "C" int prctl(int option, ...) {
  va_list list;
  va_start(list, option);
  unsigned long arguments[4];
  for (unsigned long& argument : arguments) argument = va_arg(list, unsigned long);
  va_end(list);
  const int answer = option == PR_SET_SECCOMP ? filter_answer() : 0;
  if (answer != 0) {
    errno = answer;
    return -1;
  }
  return real_prctl(option, arguments[0], arguments[1], arguments[2], arguments[3]);
}

extern "C" ssize_t read(int handle, void* buffer, size_t size) {
  start_at("read");
  return real_read(handle, buffer, size);
}

extern "C" ssize_t write(int handle, const void* data, size_t size) {
  start_at("write");
  return real_write(handle, data, size);
}
