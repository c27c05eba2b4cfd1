// The process runner on Windows: CreateProcessA with an exact command line
// and environment block, the three handles on files, pipes, NUL, Wine's
// full device or nothing, and the output and time bounds watched while the
// tool runs.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "process_runner.h"
#include "runner_stops.h"

namespace test_support {

namespace {

// The error number is the calling thread's last one, so call this straight after the failed call,
// with no other Windows call between them.
[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": Windows error " + std::to_string(GetLastError()));
}

// The build hands the tests Linux paths; under Wine drive Z: is the root.
std::string windows_path(const std::string& path) {
  // Relative paths, empty ones and device names such as NUL pass through unchanged.
  if (path.empty() || path[0] != '/') return path;
  // The string starts as colons alone, two longer than the path, so only the drive letter and the
  // path are written over it: "/tmp/x" gives eight colons, then "Z:/tmp/x".
  std::string on_drive(2 + path.size(), ':');
  on_drive[0] = 'Z';
  path.copy(on_drive.data() + 2, path.size());
  return on_drive;
}

// Handles made with these attributes can be inherited, and run starts the tool with inheritance
// on.
SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};

// The caller owns the handle and must close it. A failure throws, so INVALID_HANDLE_VALUE never
// comes back.
HANDLE open_file(const std::string& path, DWORD access, DWORD creation, DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  const HANDLE handle = CreateFileA(windows_path(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    &inherited, creation, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) fail("open " + path);
  return handle;
}

// A pipe whose child end the tool inherits and whose other end stays here.
void make_pipe(HANDLE& child_end, HANDLE& runner_end, bool child_reads) {
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inherited, 1 << 16)) fail("CreatePipe");
  child_end = child_reads ? read_end : write_end;
  runner_end = child_reads ? write_end : read_end;
  // A tool that inherited the runner's end would hold its own pipe open: it would never see its
  // input end, nor a write fail once the reader has gone.
  SetHandleInformation(runner_end, HANDLE_FLAG_INHERIT, 0);
}

// A named pipe of 4 KiB in the mode whose writes never wait: the child's
// end to write, the runner's to read once the child has ended.
void make_pipe_that_never_waits(HANDLE& child_end, HANDLE& runner_end) {
  // The process id keeps names of different processes apart, and this count those within one
  // process.
  static int serial = 0;
  const std::string name =
      "\\\\.\\pipe\\tooltest-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
  // Inbound means that data flows from the child's end to this one. Without security attributes
  // this end is not inherited.
  runner_end = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_NOWAIT, 1,
                                4096, 4096, 0, nullptr);
  if (runner_end == INVALID_HANDLE_VALUE) fail("CreateNamedPipe");
  // Changing the mode of a handle that can only write also needs the right to write attributes.
  child_end = CreateFileA(name.c_str(), GENERIC_WRITE | FILE_WRITE_ATTRIBUTES, 0, &inherited, OPEN_EXISTING, 0, nullptr);
  if (child_end == INVALID_HANDLE_VALUE) fail("open the named pipe");
  // The mode belongs to each end separately, so setting it when the pipe was created did not cover
  // the child's end.
  DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
  if (!SetNamedPipeHandleState(child_end, &mode, nullptr, nullptr)) fail("SetNamedPipeHandleState");
}

std::string read_whole_file(HANDLE handle) {
  std::string bytes;
  // The tool wrote through an inherited handle to the same open file, which shares its position,
  // so that position now stands after the tool's output.
  SetFilePointer(handle, 0, nullptr, FILE_BEGIN);
  char buffer[65536];
  for (DWORD count = 0; ReadFile(handle, buffer, sizeof buffer, &count, nullptr) && count > 0;) bytes.append(buffer, count);
  return bytes;
}

// A size that cannot be read counts as 0 and so never trips the output bound.
long long file_size(HANDLE handle) {
  LARGE_INTEGER size{};
  return GetFileSizeEx(handle, &size) ? size.QuadPart : 0;
}

// The starting point is arbitrary; only the difference of two calls means anything.
double now_seconds() {
  LARGE_INTEGER count{};
  LARGE_INTEGER frequency{};
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

int scratch_serial = 0;

}  // namespace

ScratchDirectory::ScratchDirectory() {
  // The result goes unchecked because the root may already exist. If it is truly absent, creating
  // the directory below it fails and throws.
  CreateDirectoryA(windows_path(TOOLTEST_SCRATCH_ROOT).c_str(), nullptr);
  for (;;) {
    path_ = std::string(TOOLTEST_SCRATCH_ROOT) + "/tooltest-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(++scratch_serial);
    if (CreateDirectoryA(windows_path(path_).c_str(), nullptr)) break;
    // A name already taken, perhaps left by an earlier process with the same id, moves on to the
    // next number; another error would repeat for ever, so it throws.
    if (GetLastError() != ERROR_ALREADY_EXISTS) fail("CreateDirectory " + path_);
  }
}

ScratchDirectory::~ScratchDirectory() {
  // With an error code given, a file that cannot be removed does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(windows_path(path_), ignored);
}

std::string ScratchDirectory::write_file(const std::string& name, std::string_view bytes) const {
  const std::string file = path_ + "/" + name;
  const HANDLE handle = open_file(file, GENERIC_WRITE, CREATE_ALWAYS);
  DWORD written = 0;
  // Empty contents need no write, as CREATE_ALWAYS has already left an empty file.
  if (!bytes.empty() && (!WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
                         written != bytes.size())) {
    fail("write " + file);
  }
  CloseHandle(handle);
  return file;
}

std::string unsupported_here(const Invocation& request) {
  if (request.input.kind == InputKind::Terminal || request.output.kind == OutputKind::Terminal) {
    return "Windows has no pseudo-terminal to run the tool on";
  }
  if (request.file_size_limit >= 0) return "Windows has no file-size limit to make a disk fill on cue";
  if (request.address_space_kib > 0) return "Windows has no address-space limit";
  // Two characters are for the quotes and two for a drive prefix; each word adds its blank. "/t/x"
  // with the words "a" and "bc" counts 8 + 2 + 3 = 13.
  std::size_t command_line = request.program.size() + 4;
  for (const std::string& word : request.arguments) command_line += word.size() + 1;
  if (command_line > 32767) return "a Windows command line holds at most 32767 characters";
  // ignore_broken_pipe asks nothing here: there is no signal to ignore.
  return "";
}

// With no signal to tell it by, both signs must hold: exit status 1 and nothing on standard error.
bool ended_by_gone_reader(const Result& result) { return result.status == 1 && result.err.empty(); }

// Sets up the three handles, starts the tool, then polls it while up to two threads serve its
// pipes. Results are gathered only after the tool has ended and the threads are joined. An
// unsupported request or a failed setup throws.
Result run(const Invocation& request) {
  if (const std::string why = unsupported_here(request); !why.empty()) throw std::runtime_error(why);
  ScratchDirectory scratch;
  // An entry left null reaches the tool as no handle at all, which is how the Closed kinds work.
  HANDLE child[3] = {nullptr, nullptr, nullptr};
  HANDLE input_writer = nullptr;
  HANDLE input_file = nullptr;
  HANDLE output_reader = nullptr;
  HANDLE output_file = nullptr;
  HANDLE held_reader = nullptr;

  switch (request.input.kind) {
    case InputKind::File: {
      const std::string path =
          request.input.path.empty() ? scratch.write_file("stdin", request.input.bytes) : request.input.path;
      input_file = open_file(path, GENERIC_READ | (request.input.writable ? GENERIC_WRITE : 0), OPEN_EXISTING);
      // The tool shares this handle's position, so it starts reading at the offset.
      SetFilePointer(input_file, request.input.offset, nullptr, FILE_BEGIN);
      child[0] = input_file;
      break;
    }
    case InputKind::Pipe: make_pipe(child[0], input_writer, true); break;
    case InputKind::NullDevice: child[0] = open_file("NUL", GENERIC_READ, OPEN_EXISTING); break;
    case InputKind::Directory:
      // CreateFile opens a directory only with this flag.
      child[0] = open_file(scratch.path(), GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
      break;
    case InputKind::Terminal:
    case InputKind::Closed: break;
  }
  switch (request.output.kind) {
    case OutputKind::File:
      output_file = open_file(scratch.path() + "/stdout", GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
      child[1] = output_file;
      break;
    case OutputKind::Pipe: make_pipe(child[1], output_reader, false); break;
    case OutputKind::NullDevice: child[1] = open_file("NUL", GENERIC_WRITE, OPEN_EXISTING); break;
    case OutputKind::FullDevice: child[1] = open_file("/dev/full", GENERIC_WRITE, OPEN_EXISTING); break;
    case OutputKind::PipeThatNeverWaits: make_pipe_that_never_waits(child[1], held_reader); break;
    case OutputKind::Terminal:
    case OutputKind::Closed: break;
  }
  const HANDLE error_file = open_file(scratch.path() + "/stderr", GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
  // The file exists either way, so reading it back later needs no special case.
  if (!request.close_error_output) child[2] = error_file;

  // The command line as the tools take it: the program's name, quoted, then
  // the words with single blanks between them.
  std::string command_line(1, '"');
  command_line += windows_path(request.program);
  command_line += '"';
  // Words go in without quoting or escaping, so a word that holds a blank or a quote reaches the
  // tool as exactly that text.
  for (const std::string& word : request.arguments) {
    command_line += ' ';
    command_line += word;
  }
  std::string block;
  for (const std::string& entry : request.environment) block += entry + '\0';
  block += '\0';
  // The block ends with an empty entry. The second zero byte matters when there are no entries,
  // where the block must still be two zero bytes.
  block += '\0';

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = child[0];
  startup.hStdOutput = child[1];
  startup.hStdError = child[2];
  PROCESS_INFORMATION process{};
  // Taken before the first attempt, so the waits between attempts count towards the tool's time.
  const double started = now_seconds();
  // Under Wine on a busy machine, starting a process whose output is a
  // device such as /dev/full now and then fails with an internal error
  // before anything of the tool has run; that start is tried again.
  for (int attempt = 1; !CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, block.data(), nullptr,
                                        &startup, &process);
       ++attempt) {
    // At most five attempts are made, with four waits of 100 ms between them.
    if (GetLastError() != ERROR_INTERNAL_ERROR || attempt == 5) fail("CreateProcess " + request.program);
    Sleep(100);
  }
  CloseHandle(process.hThread);
  for (const HANDLE handle : child) {
    // The runner must drop its copies of the pipe ends given to the tool, or the reader would
    // never see the output end and the feeder would never see its reader gone. The files stay open
    // to be read back below.
    if (handle != nullptr && handle != input_file && handle != output_file && handle != error_file) CloseHandle(handle);
  }

  Result result;
  std::thread feeder;
  if (input_writer != nullptr) {
    // Input larger than the pipe's buffer blocks the writer until the tool reads, so a thread of
    // its own keeps the polling below alive. A failed write means that the tool no longer reads.
    feeder = std::thread([&] {
      DWORD written = 0;
      for (std::size_t done = 0; done < request.input.bytes.size(); done += written) {
        if (!WriteFile(input_writer, request.input.bytes.data() + done,
                       static_cast<DWORD>(request.input.bytes.size() - done), &written, nullptr)) {
          break;
        }
      }
      // Closing this end is what shows the tool the end of its input.
      CloseHandle(input_writer);
    });
  }
  std::atomic<bool> output_over_bound = false;
  std::thread reader;
  if (output_reader != nullptr) {
    reader = std::thread([&] {
      // One byte past the bound is enough to prove it was passed: a bound of 100 reads up to 101.
      // A smaller read limit ends the reading first and raises no flag.
      const std::size_t limit = std::min(request.output.read_limit, request.output_bound + 1);
      char buffer[65536];
      DWORD count = 0;
      while (result.out.size() < limit &&
             ReadFile(output_reader, buffer, static_cast<DWORD>(std::min(sizeof buffer, limit - result.out.size())),
                      &count, nullptr) &&
             count > 0) {
        result.out.append(buffer, count);
      }
      if (result.out.size() > request.output_bound) output_over_bound = true;
      // The reader goes away here, as a pipe's reader that has had enough.
      CloseHandle(output_reader);
    });
  }

  // Termination is not immediate, so the loop goes on until the process has really ended.
  while (WaitForSingleObject(process.hProcess, 10) == WAIT_TIMEOUT) {
    if (output_over_bound || (output_file != nullptr && file_size(output_file) > static_cast<long long>(request.output_bound))) {
      TerminateProcess(process.hProcess, 255);
      result.stopped_by_runner = past_output_bound(request);
    } else if (now_seconds() - started > request.timeout_seconds) {
      TerminateProcess(process.hProcess, 255);
      result.timed_out = true;
      result.stopped_by_runner = past_time(request);
    }
  }
  result.seconds = now_seconds() - started;
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  // Statuses above the int range turn negative: 0xC0000005, an access violation, becomes
  // -1073741819.
  result.status = static_cast<int>(status);
  CloseHandle(process.hProcess);
  // Both threads use locals of this function by reference, and the reader fills result.out, so
  // they must finish before the result is used.
  if (feeder.joinable()) feeder.join();
  if (reader.joinable()) reader.join();

  if (input_file != nullptr) {
    LARGE_INTEGER position{};
    const LARGE_INTEGER zero{};
    // A move by zero only reports the position, which the tool's reads have advanced: 10 bytes
    // read from offset 5 give 15.
    SetFilePointerEx(input_file, zero, &position, FILE_CURRENT);
    result.input_position = static_cast<long>(position.QuadPart);
    CloseHandle(input_file);
  }
  if (output_file != nullptr) {
    result.out = read_whole_file(output_file);
    CloseHandle(output_file);
  }
  if (held_reader != nullptr) {
    char buffer[65536];
    DWORD count = 0;
    while (ReadFile(held_reader, buffer, sizeof buffer, &count, nullptr) && count > 0) result.out.append(buffer, count);
    CloseHandle(held_reader);
  }
  result.err = read_whole_file(error_file);
  CloseHandle(error_file);
  // This must follow the reading above, since it cuts result.out, which the file's contents would
  // otherwise replace in full.
  report_stop(request, result);
  return result;
}

}  // namespace test_support
