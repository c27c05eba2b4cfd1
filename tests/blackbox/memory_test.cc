// Peak resident memory of whole runs over 1 GiB of input: the tools hold a
// few fixed blocks, never their input.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "support/process_runner.h"

namespace {

constexpr long PEAK_LIMIT_KIB = 4096;
constexpr std::size_t GIB = std::size_t{1} << 30;

// A 1 GiB file of text lines; no byte 26, so a replay copies all of it.
std::string write_gib_of_lines(const test_support::ScratchDirectory& scratch) {
  std::string chunk;
  while (chunk.size() < (std::size_t{1} << 20)) chunk += "A line of text, 0123456789 abcdefghijklmnopqrstuvwxyz\r\n";
  chunk.resize(std::size_t{1} << 20);
  const std::string path = scratch.write_file("gib", "");
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  for (std::size_t done = 0; done < GIB; done += chunk.size()) {
    if (::write(fd, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) ADD_FAILURE() << "write";
  }
  ::close(fd);
  return path;
}

long peak_kib(const std::string& stderr_text) {
  const std::size_t at = stderr_text.rfind("peak_rss_kib=");
  return at == std::string::npos ? -1 : std::stol(stderr_text.substr(at + 13));
}

TEST(Memory, RedupReplaysAGibTwiceInFixedMemory) {
  test_support::ScratchDirectory scratch;
  test_support::Invocation request;
  request.program = PEAK_MEMORY_PATH;
  request.arguments = {REDUP_PATH, "2"};
  request.input.kind = test_support::InputKind::File;
  request.input.path = write_gib_of_lines(scratch);
  request.output.kind = test_support::OutputKind::NullDevice;
  request.timeout_seconds = 300;
  const test_support::Result result = test_support::run(request);
  ASSERT_EQ(result.status, 0) << result.err;
  const long peak = peak_kib(result.err);
  EXPECT_EQ(result.err, "peak_rss_kib=" + std::to_string(peak) + "\n") << "the tool itself wrote to stderr";
  EXPECT_GT(peak, 0);
  EXPECT_LT(peak, PEAK_LIMIT_KIB);
  RecordProperty("peak_rss_kib", static_cast<int>(peak));
  std::printf("redup 2 < 1 GiB file: peak resident memory %ld KiB, %.1f s\n", peak, result.seconds);
}

}  // namespace
