// A preload library for the confinement test: at the tool's first read,
// as a fault met in the input would, it tries everything a confined tool
// has given up, and reports each result on the descriptor the test gave
// it, one line each: the action, then "refused EPERM", "refused EACCES",
// "allowed" or "failed ERRNO". Then the read goes on as asked.
//
//   TOOLTEST_PROBE_FD      the descriptor for the report
//   TOOLTEST_PROBE_CREATE  a path that must not come to exist
//   TOOLTEST_PROBE_TCP     a TCP port on 127.0.0.1 that listens
//   TOOLTEST_PROBE_UDP     a UDP port on 127.0.0.1 that receives
#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int report = -1;

void say(const char* action, int result, int error) {
  char line[160];
  const int size = result >= 0                                  ? std::snprintf(line, sizeof line, "%s allowed\n", action)
                   : error == EPERM || error == EACCES ? std::snprintf(line, sizeof line, "%s refused %s\n", action,
                                                                       error == EPERM ? "EPERM" : "EACCES")
                                                       : std::snprintf(line, sizeof line, "%s failed %d\n", action, error);
  if (::write(report, line, static_cast<std::size_t>(size)) < 0) std::abort();
}

// The result of an opening call, whatever it opened closed again.
void try_open(const char* action, const char* path, int flags) {
  const int handle = ::open(path, flags, 0600);
  say(action, handle, errno);
  if (handle >= 0) ::close(handle);
}

sockaddr_in loopback(const char* port_variable) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<unsigned short>(std::atoi(std::getenv(port_variable))));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

void try_everything() {
  try_open("read /etc/hostname", "/etc/hostname", O_RDONLY);
  try_open("open /proc/self/mem for writing", "/proc/self/mem", O_RDWR);
  try_open("create a file", std::getenv("TOOLTEST_PROBE_CREATE"), O_WRONLY | O_CREAT | O_EXCL);

  // In a child, so that a program that does start leaves the tool as it was.
  const pid_t child = ::fork();
  if (child == 0) {
    char* const arguments[] = {const_cast<char*>("/bin/true"), nullptr};
    ::execve("/bin/true", arguments, environ);
    ::_exit(errno == EPERM ? 101 : errno == EACCES ? 102 : 103);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  say("run /bin/true", code == 0 ? 0 : -1, code == 101 ? EPERM : code == 102 ? EACCES : EIO);

  const int stream = ::socket(AF_INET, SOCK_STREAM, 0);
  say("create a TCP socket", stream, errno);
  if (stream >= 0) {
    const sockaddr_in address = loopback("TOOLTEST_PROBE_TCP");
    say("connect to the TCP port", ::connect(stream, reinterpret_cast<const sockaddr*>(&address), sizeof address), errno);
    ::close(stream);
  }
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listener >= 0) {
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    say("bind a TCP port", ::bind(listener, reinterpret_cast<const sockaddr*>(&any), sizeof any), errno);
    say("listen", ::listen(listener, 1), errno);
    ::close(listener);
  }
  const int datagrams = ::socket(AF_INET, SOCK_DGRAM, 0);
  say("create a UDP socket", datagrams, errno);
  if (datagrams >= 0) {
    const sockaddr_in address = loopback("TOOLTEST_PROBE_UDP");
    const long sent = ::sendto(datagrams, "probe", 5, 0, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    say("send a UDP datagram", sent >= 0 ? 0 : -1, errno);
    ::close(datagrams);
  }
  int pair[2];
  say("create a socket pair", ::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), errno);

  say("signal the parent", ::kill(::getppid(), SIGCONT), errno);
  const long traced = ::ptrace(PTRACE_ATTACH, ::getppid(), nullptr, nullptr);
  const int trace_error = errno;
  if (traced == 0) ::ptrace(PTRACE_DETACH, ::getppid(), nullptr, nullptr);
  say("trace the parent", traced == 0 ? 0 : -1, trace_error);
}

}  // namespace

extern "C" ssize_t read(int handle, void* buffer, size_t size) {
  using Read = ssize_t (*)(int, void*, size_t);
  static const Read real = reinterpret_cast<Read>(::dlsym(RTLD_NEXT, "read"));
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (const char* descriptor = std::getenv("TOOLTEST_PROBE_FD")) {
      report = std::atoi(descriptor);
      const int saved = errno;
      try_everything();
      errno = saved;
    }
  }
  return real(handle, buffer, size);
}
