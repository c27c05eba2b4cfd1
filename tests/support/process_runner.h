// Runs a tool as a user would: real files, pipes, devices, terminals and
// closed handles on its standard streams, and an explicit environment.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

enum class InputKind {
  File,        // a regular file holding bytes (or the file at path)
  Pipe,        // a pipe the runner writes bytes into, then closes
  NullDevice,  // /dev/null
  Directory,   // a directory: every read fails
  Terminal,    // a pseudo-terminal on which bytes are typed (Ctrl-D ends the input)
  Closed,      // handle 0 not open
};

struct Input {
  InputKind kind = InputKind::NullDevice;
  std::string bytes;
  /// File: an existing file to use instead of bytes.
  std::string path;
  /// File: where the handle stands when the tool starts.
  long offset = 0;
  /// File: opened for reading and writing, as the shell's <> does.
  bool writable = false;
};

enum class OutputKind {
  File,        // a regular file, read back after the run
  Pipe,        // a pipe the runner reads, up to read_limit bytes
  NullDevice,  // /dev/null
  FullDevice,  // /dev/full: every write fails as on a full disk
  Terminal,    // a pseudo-terminal in raw mode, so bytes arrive unchanged
  Closed,      // handle 1 not open
  // A pipe of a few KiB whose writes never wait, read only once the tool
  // has ended: a write that finds it full falls short or fails.
  PipeThatNeverWaits,
};

struct Output {
  OutputKind kind = OutputKind::File;
  /// Pipe: the reader goes away after this many bytes.
  std::size_t read_limit = static_cast<std::size_t>(-1);
};

struct Invocation {
  std::string program;
  std::vector<std::string> arguments;
  /// The tool's whole environment.
  std::vector<std::string> environment;
  Input input;
  Output output;
  /// Start the tool with handle 2 not open; err then stays empty.
  bool close_error_output = false;
  /// Start the tool with broken pipes ignored, as some callers do.
  bool ignore_broken_pipe = false;
  /// When not negative, the largest file the tool may write: a write that
  /// crosses it falls short and the next one fails, as on a disk that fills.
  long file_size_limit = -1;
  /// When positive, the most address space the tool may map, in KiB, as
  /// "ulimit -v" sets it.
  long address_space_kib = 0;
  /// The most bytes the tool may write to a file or the runner's pipe or
  /// terminal before the runner ends it, so a tool that never stops cannot
  /// fill the disk or the test's memory. Far above what a row needs.
  std::size_t output_bound = std::size_t{16} << 20;
  /// Well under the test's own timeout, so the runner ends a tool that
  /// hangs and says so, instead of the test being killed.
  double timeout_seconds = 5;
};

inline constexpr std::size_t STOPPED_OUTPUT_SHOWN = 1024;

struct Result {
  std::string out;
  std::string err;
  /// The exit status, or -1 when a signal ended the tool.
  int status = -1;
  int signal = 0;
  bool timed_out = false;
  /// Why the runner ended the tool (its time or its output bound), or empty
  /// when the tool ended by itself. The runner also prints it, and out then
  /// holds no more than the first STOPPED_OUTPUT_SHOWN bytes, so a failing
  /// comparison stays readable.
  std::string stopped_by_runner;
  double seconds = 0;
  /// File input: where the shared read position stood when the tool ended,
  /// so a test can tell how much of the input it took.
  long input_position = -1;
};

/// Why this system cannot start the request as asked (a pseudo-terminal, a
/// disk that fills, an address-space limit exist on Linux alone), or empty
/// when it can. A test skips a request it cannot start, saying why.
std::string unsupported_here(const Invocation& request);

/// True when the tool ended as this system ends one whose output pipe's
/// reader has gone: on Linux by the broken-pipe signal, on Windows with
/// status 1 and no message.
bool ended_by_gone_reader(const Result& result);

/// Runs the tool to its end (or kills it at the timeout).
Result run(const Invocation& request);

/// Bytes with CR, LF, tab, backslash and non-printing bytes escaped, so a
/// failed comparison shows exactly which bytes differ.
std::string escaped(std::string_view bytes);

/// A fresh directory for one test's files, removed with its contents. They
/// all lie in one folder of the build tree, which the test run clears as it
/// starts, so a test killed midway leaves nothing behind for long.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::string& path() const { return path_; }
  /// Writes bytes to a file in the directory and returns its path.
  std::string write_file(const std::string& name, std::string_view bytes) const;

 private:
  std::string path_;
};

}  // namespace test_support
