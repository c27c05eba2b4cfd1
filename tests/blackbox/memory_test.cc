// Peak resident memory of whole runs over 1 GiB of input: the tools hold a
// few fixed blocks, never their input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
#include <sys/mman.h>
#include <unistd.h>

#include "support/process_runner.h"

namespace {

// Under qemu-user the resident memory is the emulator's and the guest's
// address-space limit is not enforced, so these tests would measure nothing.
class Memory : public ::testing::Test {
 protected:
  void SetUp() override {
    if (TOOLS_EMULATED) GTEST_SKIP() << "under an emulator: its own memory is measured and address limits are ignored";
  }
};

constexpr long PEAK_LIMIT_KIB = 4096;
constexpr std::size_t GIB = std::size_t{1} << 30;

// A 1 GiB file of line repeated; no byte 26, so a replay copies all of it.
// It is held in memory rather than on disk, so the suite's scratch space
// stays small whatever a run does; the runner opens it by its /proc path.
class GibFile {
 public:
  explicit GibFile(const std::string& line) : fd_(::memfd_create("gib", MFD_CLOEXEC)) {
    if (fd_ < 0) ADD_FAILURE() << "memfd_create";
    std::string chunk;
    while (chunk.size() < (std::size_t{1} << 20)) chunk += line;
    chunk.resize(std::size_t{1} << 20);
    for (std::size_t done = 0; done < GIB; done += chunk.size()) {
      if (::write(fd_, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) ADD_FAILURE() << "write";
    }
  }
  ~GibFile() { ::close(fd_); }
  GibFile(const GibFile&) = delete;
  GibFile& operator=(const GibFile&) = delete;
  std::string path() const { return "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(fd_); }

 private:
  int fd_;
};

const std::string SHORT_LINE = "A line of text, 0123456789 abcdefghijklmnopqrstuvwxyz\r\n";

long peak_kib(const std::string& stderr_text) {
  const std::size_t at = stderr_text.rfind("peak_rss_kib=");
  return at == std::string::npos ? -1 : std::stol(stderr_text.substr(at + 13));
}

// Runs the tool over the file to /dev/null through the measuring helper, and
// checks that it succeeded silently within the limit.
void expect_fixed_memory(std::vector<std::string> command, const std::string& input_path) {
  test_support::Invocation request;
  request.program = PEAK_MEMORY_PATH;
  request.arguments = std::move(command);
  request.input.kind = test_support::InputKind::File;
  request.input.path = input_path;
  request.output.kind = test_support::OutputKind::NullDevice;
  request.timeout_seconds = 30;
  const test_support::Result result = test_support::run(request);
  ASSERT_EQ(result.status, 0) << result.err;
  const long peak = peak_kib(result.err);
  EXPECT_EQ(result.err, "peak_rss_kib=" + std::to_string(peak) + "\n") << "the tool itself wrote to stderr";
  EXPECT_GT(peak, 0);
  EXPECT_LT(peak, PEAK_LIMIT_KIB);
  ::testing::Test::RecordProperty("peak_rss_kib", static_cast<int>(peak));
  std::string shown = std::filesystem::path(request.arguments[0]).filename();
  for (std::size_t index = 1; index < request.arguments.size(); ++index) shown += " " + request.arguments[index];
  std::printf("%s over 1 GiB: peak resident memory %ld KiB, %.1f s\n", shown.c_str(), peak, result.seconds);
}

TEST_F(Memory, RedupReplaysAGibTwiceInFixedMemory) {
  const GibFile input(SHORT_LINE);
  expect_fixed_memory({REDUP_PATH, "2"}, input.path());
}

TEST_F(Memory, ColpluckOverShortLinesInFixedMemory) {
  const GibFile input(SHORT_LINE);
  expect_fixed_memory({COLPLUCK_PATH, "4", "99", "*", "1"}, input.path());
}

// No line break at all: the reader hands it over in pieces of 30001 bytes.
TEST_F(Memory, ColpluckOverOneLongLineInFixedMemory) {
  const GibFile input("0123456789abcdef");
  expect_fixed_memory({COLPLUCK_PATH, "29990", "20", "*", "1"}, input.path());
}

// Too little address space for the tools: under every limit a tool either
// runs as usual, is refused by the loader, or ends with "Too many args."
// and 200 when the argument vector cannot be had; never a signal or a core.
// The loader's refusal (status 127, before any of the tool's code runs) is
// worded as the C library pleases, so only its status is held.
TEST_F(Memory, LittleAddressSpaceNeverEndsInASignal) {
  struct Case {
    const char* program;
    std::vector<std::string> arguments;
    std::string input;
    std::string out;
  };
  std::vector<std::string> words{"2"};
  for (int word = 0; word < 900; ++word) words.push_back("w");
  std::string joined = "w";
  for (int word = 1; word < 900; ++word) joined += " w";
  std::vector<std::string> pairs;
  for (int pair = 0; pair < 500; ++pair) pairs.insert(pairs.end(), {"1", "1"});
  const std::vector<Case> cases{{REDUP_PATH, words, "", joined + joined + "\r\n"},
                                {COLPLUCK_PATH, pairs, "abc\n", std::string(500, 'a')}};
  for (const Case& tool : cases) {
    int ran = 0;
    int refused = 0;
    int not_loaded = 0;
    for (long limit = 2000; limit <= 14000; limit += 100) {
      test_support::Invocation request;
      request.program = tool.program;
      request.arguments = tool.arguments;
      request.input.kind = test_support::InputKind::Pipe;
      request.input.bytes = tool.input;
      request.address_space_kib = limit;
      const test_support::Result result = test_support::run(request);
      ASSERT_EQ(result.signal, 0) << tool.program << " under " << limit << " KiB";
      if (result.status == 0) {
        EXPECT_EQ(result.out, tool.out) << limit;
        ++ran;
      } else if (result.status == 200) {
        EXPECT_EQ(result.err, "Too many args.") << limit;
        EXPECT_EQ(result.out, "") << limit;
        ++refused;
      } else {
        EXPECT_EQ(result.status, 127) << "under " << limit << " KiB: " << result.err;
        EXPECT_EQ(result.out, "") << limit;
        ++not_loaded;
      }
    }
    std::printf("%s: ran under %d limits, too many args under %d, not loaded under %d\n",
                std::filesystem::path(tool.program).filename().c_str(), ran, refused, not_loaded);
    EXPECT_GT(ran, 0) << "the largest limits leave room to run";
  }
}

}  // namespace
