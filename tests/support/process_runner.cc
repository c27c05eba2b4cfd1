// The process runner: fork, wire up the three handles, exec, and collect.
#include "process_runner.h"
#include "runner_stops.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace test_support {

namespace {

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

int checked(int result, const char* what) {
  if (result < 0) fail(what);
  return result;
}

// Moves fd away from 0, 1 and 2, which the test process itself may have
// closed, and marks it close-on-exec.
int make_high(int fd) {
  const int high = checked(::fcntl(fd, F_DUPFD_CLOEXEC, 10), "fcntl");
  ::close(fd);
  return high;
}

int open_high(const char* path, int flags, mode_t mode = 0600) {
  return make_high(checked(::open(path, flags | O_CLOEXEC, mode), path));
}

// An output terminal is raw, so bytes arrive unchanged; an input terminal
// keeps line editing (a line arrives whole, Ctrl-D ends the input) without
// echo.
void open_terminal(int& master, int& slave, bool for_input) {
  checked(::openpty(&master, &slave, nullptr, nullptr, nullptr), "openpty");
  termios settings{};
  checked(::tcgetattr(slave, &settings), "tcgetattr");
  if (for_input) {
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  } else {
    ::cfmakeraw(&settings);
  }
  checked(::tcsetattr(slave, TCSANOW, &settings), "tcsetattr");
  master = make_high(master);
  slave = make_high(slave);
  ::fcntl(master, F_SETFL, O_NONBLOCK);
}

std::string read_whole_file(int fd) {
  std::string bytes;
  ::lseek(fd, 0, SEEK_SET);
  char buffer[65536];
  for (ssize_t count; (count = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, count);
  return bytes;
}

double now_seconds() {
  timespec time{};
  ::clock_gettime(CLOCK_MONOTONIC, &time);
  return time.tv_sec + time.tv_nsec / 1e9;
}

// Reads what is there; false once the other end is gone.
bool drain(int fd, std::string& into, std::size_t limit) {
  char buffer[65536];
  for (;;) {
    const std::size_t room = limit - std::min(limit, into.size());
    if (room == 0) return false;
    const ssize_t count = ::read(fd, buffer, std::min(room, sizeof buffer));
    if (count > 0) {
      into.append(buffer, count);
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && errno == EAGAIN) return true;
    return false;  // end of file, or EIO from a terminal whose slave closed
  }
}

}  // namespace

ScratchDirectory::ScratchDirectory() {
  if (::mkdir(TOOLTEST_SCRATCH_ROOT, 0700) != 0 && errno != EEXIST) fail("mkdir " TOOLTEST_SCRATCH_ROOT);
  std::string pattern = TOOLTEST_SCRATCH_ROOT "/tooltest-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) fail("mkdtemp");
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDirectory::write_file(const std::string& name, std::string_view bytes) const {
  const std::string file = path_ + "/" + name;
  const int fd = open_high(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (count <= 0) fail("write " + file);
    done += count;
  }
  ::close(fd);
  return file;
}

namespace {

// The tool's three handles, and the runner's ends of them.
struct Handles {
  int child[3] = {-1, -1, -1};
  int input_writer = -1;   // pipe to the tool's handle 0
  int input_master = -1;   // terminal behind handle 0
  int input_file = -1;     // a file input, whose read position the runner reports
  int output_reader = -1;  // pipe or terminal from the tool's handle 1
  int held_reader = -1;    // a pipe from handle 1 read once the tool has ended
  int output_file = -1;
  int error_file = -1;
};

void open_input(const Invocation& request, const ScratchDirectory& scratch, Handles& handles) {
  int& input = handles.child[0];
  switch (request.input.kind) {
    case InputKind::File: {
      const std::string path =
          request.input.path.empty() ? scratch.write_file("stdin", request.input.bytes) : request.input.path;
      input = open_high(path.c_str(), request.input.writable ? O_RDWR : O_RDONLY);
      checked(static_cast<int>(::lseek(input, request.input.offset, SEEK_SET)), "lseek");
      // It stays open here: its read position is shared with the tool.
      handles.input_file = input;
      break;
    }
    case InputKind::Pipe: {
      int ends[2];
      checked(::pipe(ends), "pipe");
      input = make_high(ends[0]);
      handles.input_writer = make_high(ends[1]);
      ::fcntl(handles.input_writer, F_SETFL, O_NONBLOCK);
      break;
    }
    case InputKind::NullDevice: input = open_high("/dev/null", O_RDONLY); break;
    case InputKind::Directory: input = open_high(scratch.path().c_str(), O_RDONLY | O_DIRECTORY); break;
    case InputKind::Terminal: open_terminal(handles.input_master, input, true); break;
    case InputKind::Closed: break;
  }
}

void open_outputs(const Invocation& request, const ScratchDirectory& scratch, Handles& handles) {
  int& output = handles.child[1];
  switch (request.output.kind) {
    case OutputKind::File:
      handles.output_file = open_high((scratch.path() + "/stdout").c_str(), O_RDWR | O_CREAT | O_TRUNC);
      output = handles.output_file;
      break;
    case OutputKind::Pipe: {
      int ends[2];
      checked(::pipe(ends), "pipe");
      handles.output_reader = make_high(ends[0]);
      output = make_high(ends[1]);
      ::fcntl(handles.output_reader, F_SETFL, O_NONBLOCK);
      break;
    }
    case OutputKind::NullDevice: output = open_high("/dev/null", O_WRONLY); break;
    case OutputKind::FullDevice: output = open_high("/dev/full", O_WRONLY); break;
    case OutputKind::Terminal: open_terminal(handles.output_reader, output, false); break;
    case OutputKind::Closed: break;
    case OutputKind::PipeThatNeverWaits: {
      int ends[2];
      checked(::pipe(ends), "pipe");
      handles.held_reader = make_high(ends[0]);
      output = make_high(ends[1]);
      ::fcntl(output, F_SETPIPE_SZ, 4096);
      ::fcntl(output, F_SETFL, O_NONBLOCK);
      ::fcntl(handles.held_reader, F_SETFL, O_NONBLOCK);
      break;
    }
  }
  handles.error_file = open_high((scratch.path() + "/stderr").c_str(), O_RDWR | O_CREAT | O_TRUNC);
  if (!request.close_error_output) handles.child[2] = handles.error_file;
}

// Starts the tool on its handles and closes the runner's copies of them.
pid_t start(const Invocation& request, Handles& handles) {
  std::vector<std::string> words{request.program};
  words.insert(words.end(), request.arguments.begin(), request.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = request.environment;
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  // The tool leads a process group of its own, so that the runner ends
  // whatever it started too (the memory helper's child).
  const pid_t pid = checked(::fork(), "fork");
  if (pid == 0) {
    ::setpgid(0, 0);
    std::signal(SIGPIPE, request.ignore_broken_pipe ? SIG_IGN : SIG_DFL);
    // A disk that fills makes writes fail; the runner's own bound ends the
    // tool by the signal, which the runner reports.
    const bool filling_disk = request.file_size_limit >= 0;
    std::signal(SIGXFSZ, filling_disk ? SIG_IGN : SIG_DFL);
    const auto file_limit = static_cast<rlim_t>(filling_disk ? request.file_size_limit : request.output_bound);
    const rlimit limit{file_limit, file_limit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    if (request.address_space_kib > 0) {
      const rlimit limit{static_cast<rlim_t>(request.address_space_kib) * 1024,
                         static_cast<rlim_t>(request.address_space_kib) * 1024};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    for (int target = 0; target < 3; ++target) {
      if (handles.child[target] >= 0) {
        ::dup2(handles.child[target], target);
      } else {
        ::close(target);
      }
    }
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::setpgid(pid, pid);
  for (int fd : handles.child) {
    if (fd >= 0 && fd != handles.output_file && fd != handles.error_file && fd != handles.input_file) ::close(fd);
  }
  return pid;
}

// Feeds the input, reads a pipe or terminal output, and waits for the tool
// (or kills it at the timeout). Returns the wait status.
int pump(const Invocation& request, pid_t pid, double started, Handles& handles, Result& result) {
  // Typed at the terminal as the tool starts; a few lines fit its buffer.
  if (handles.input_master >= 0 && !request.input.bytes.empty()) {
    checked(static_cast<int>(::write(handles.input_master, request.input.bytes.data(), request.input.bytes.size())),
            "write terminal");
  }
  int& input_writer = handles.input_writer;
  int& output_reader = handles.output_reader;
  if (input_writer >= 0 && request.input.bytes.empty()) {
    ::close(input_writer);
    input_writer = -1;
  }
  std::size_t input_done = 0;
  bool output_open = output_reader >= 0;
  bool exited = false;
  int wait_status = 0;
  while (!exited || output_open) {
    pollfd watched[2];
    nfds_t count = 0;
    if (input_writer >= 0) watched[count++] = {input_writer, POLLOUT, 0};
    if (output_open) watched[count++] = {output_reader, POLLIN, 0};
    ::poll(watched, count, exited ? 0 : 10);

    if (input_writer >= 0) {
      const ssize_t written = ::write(input_writer, request.input.bytes.data() + input_done,
                                      request.input.bytes.size() - input_done);
      if (written > 0) input_done += written;
      if ((written < 0 && errno != EAGAIN && errno != EINTR) || input_done == request.input.bytes.size()) {
        ::close(input_writer);
        input_writer = -1;
      }
    }
    if (output_open && !drain(output_reader, result.out, std::min(request.output.read_limit, request.output_bound + 1))) {
      output_open = false;
      ::close(output_reader);
      output_reader = -1;
      if (result.out.size() > request.output_bound && !exited) {
        ::kill(-pid, SIGKILL);
        result.stopped_by_runner = past_output_bound(request);
      }
    } else if (exited && output_open && request.output.kind == OutputKind::Terminal) {
      // The terminal stays open while the runner holds its master; what the
      // tool wrote has been read.
      output_open = false;
    }
    if (!exited) {
      const pid_t done = ::waitpid(pid, &wait_status, WNOHANG);
      if (done == pid) {
        exited = true;
      } else if (now_seconds() - started > request.timeout_seconds) {
        ::kill(-pid, SIGKILL);
        result.timed_out = true;
        result.stopped_by_runner = past_time(request);
        ::waitpid(pid, &wait_status, 0);
        exited = true;
      }
    }
  }
  return wait_status;
}

// What the tool left: its status, its files, where its input stands.
void collect(int wait_status, const Invocation& request, Handles& handles, Result& result) {
  for (int fd : {handles.input_writer, handles.output_reader, handles.input_master}) {
    if (fd >= 0) ::close(fd);
  }
  if (handles.held_reader >= 0) {
    drain(handles.held_reader, result.out, request.output_bound + 1);
    ::close(handles.held_reader);
  }
  if (WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) result.signal = WTERMSIG(wait_status);
  if (result.signal == SIGXFSZ && result.stopped_by_runner.empty()) {
    result.stopped_by_runner = past_output_bound(request);
  }
  if (handles.input_file >= 0) {
    result.input_position = static_cast<long>(::lseek(handles.input_file, 0, SEEK_CUR));
    ::close(handles.input_file);
  }
  if (handles.output_file >= 0) {
    result.out = read_whole_file(handles.output_file);
    ::close(handles.output_file);
  }
  result.err = read_whole_file(handles.error_file);
  ::close(handles.error_file);
}

}  // namespace

std::string unsupported_here(const Invocation&) { return ""; }

bool ended_by_gone_reader(const Result& result) { return result.signal == SIGPIPE; }

Result run(const Invocation& request) {
  std::signal(SIGPIPE, SIG_IGN);  // the runner's own writes to a pipe the tool left
  ScratchDirectory scratch;
  Handles handles;
  open_input(request, scratch, handles);
  open_outputs(request, scratch, handles);
  Result result;
  const double started = now_seconds();
  const pid_t pid = start(request, handles);
  const int wait_status = pump(request, pid, started, handles, result);
  result.seconds = now_seconds() - started;
  collect(wait_status, request, handles, result);
  report_stop(request, result);
  return result;
}

}  // namespace test_support
