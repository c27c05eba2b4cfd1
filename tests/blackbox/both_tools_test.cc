// What both tools must do alike, whatever their arguments.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "expected_text.h"
#include "rows.h"
#include "support/process_runner.h"

namespace {

using test_support::InputKind;
using test_support::OutputKind;
using test_support::Result;

struct Tool {
  const char* name;
  const char* program;
  const char* order_code;
  /// A command line that reads standard input.
  std::vector<std::string> reading_arguments;
  /// Runs that write far more than a reader takes, endlessly or nearly.
  std::vector<std::pair<std::vector<std::string>, test_support::Input>> long_runs;
};

class BothTools : public ::testing::TestWithParam<Tool> {
 protected:
  static Result run(std::vector<std::string> arguments, test_support::Input input = {},
                    test_support::Output output = {}) {
    return test_support::run(rows::invocation(GetParam().program, std::move(arguments), std::move(input), output));
  }
};

// The first argument alone decides, before anything else is looked at: the
// input here cannot even be read.
TEST_P(BothTools, InformationScreenWhateverFollows) {
  const Result first = run({"??"}, rows::of_kind(InputKind::Directory));
  EXPECT_EQ(first.status, 10);
  EXPECT_EQ(first.err, "");
  expected_text::check_info_screen(first.out, GetParam().order_code);
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"???"}, {"??x", "1"}, {"??", "0", "junk"}}) {
    const Result again = run(arguments, rows::of_kind(InputKind::Directory));
    EXPECT_EQ(again.status, 10) << arguments[0];
    EXPECT_EQ(again.out, first.out) << arguments[0];
  }
}

TEST_P(BothTools, InformationScreenEndsWithTenOnAFullDiskAndIsTheSameOnATerminal) {
  const Result full = run({"??"}, {}, {OutputKind::FullDevice});
  EXPECT_EQ(full.status, 10);
  EXPECT_EQ(full.err, "");
  const Result on_file = run({"??"});
  test_support::Invocation terminal = rows::invocation(GetParam().program, {"??"}, {}, {OutputKind::Terminal});
  if (const std::string why = test_support::unsupported_here(terminal); !why.empty()) GTEST_SKIP() << why;
  const Result on_terminal = run({"??"}, {}, {OutputKind::Terminal});
  EXPECT_EQ(on_terminal.status, 10);
  EXPECT_EQ(test_support::escaped(on_terminal.out), test_support::escaped(on_file.out));
}

// The reader of the output goes away; the run must end at once as the system
// ends such a run (the broken-pipe signal, on Windows status 1), even when
// the caller started the tool with the signal ignored.
TEST_P(BothTools, AReaderThatLeavesEndsTheRun) {
  // "At once" against a run that ends at once by itself, started the same
  // way: on a busy machine, or under an emulator, starting a process alone
  // may take a good part of a second.
  const double start_up = run({"??"}).seconds;
  for (const bool ignored_by_caller : {false, true}) {
    for (const auto& [arguments, input] : GetParam().long_runs) {
      test_support::Invocation request = rows::invocation(GetParam().program, arguments, input, {OutputKind::Pipe, 10});
      request.ignore_broken_pipe = ignored_by_caller;
      request.timeout_seconds = 10;
      const Result result = test_support::run(request);
      EXPECT_FALSE(result.timed_out);
      EXPECT_TRUE(test_support::ended_by_gone_reader(result))
          << arguments.size() << " arguments: status " << result.status << ", signal " << result.signal;
      EXPECT_LT(result.seconds, start_up + 1.0);
      EXPECT_EQ(result.out.size(), 10u);
    }
  }
}

// A pipe whose writes never wait takes a few KiB and then refuses, or takes
// part of, a block: either is a failed write, reported as a full disk is,
// never a run that ends with status 0 and its output quietly lost.
TEST_P(BothTools, AWriteThatFallsShortIsAFailedWrite) {
  const auto& [arguments, input] = GetParam().long_runs.front();
  test_support::Invocation request =
      rows::invocation(GetParam().program, arguments, input, {OutputKind::PipeThatNeverWaits});
  request.timeout_seconds = 10;
  const Result result = test_support::run(request);
  std::string tool = GetParam().name;
  for (char& letter : tool) letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(test_support::escaped(result.err), test_support::escaped("\r\n" + tool + ":  Cannot write.  Insufficient disk space?\r\n"));
  EXPECT_FALSE(result.timed_out);
  EXPECT_LT(result.out.size(), std::size_t{1} << 20) << "the pipe held far less than the run writes";
}

// Opened for reading and writing (the shell's <>), the input stays as it was:
// what was read is never written back.
TEST_P(BothTools, AnInputOpenForWritingIsLeftAlone) {
  const test_support::ScratchDirectory scratch;
  const std::string contents = "hello\r\nworld\r\n";
  test_support::Invocation request = rows::invocation(GetParam().program, GetParam().reading_arguments, rows::file(""));
  request.input.path = scratch.write_file("input", contents);
  request.input.writable = true;
  const Result result = test_support::run(request);
  EXPECT_EQ(result.status, 0);
  std::ifstream input(request.input.path, std::ios::binary);
  const std::string after((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
  EXPECT_EQ(test_support::escaped(after), test_support::escaped(contents));
}

INSTANTIATE_TEST_SUITE_P(
    Tools, BothTools,
    ::testing::Values(Tool{"Redup", REDUP_PATH, "RD", {"2"}, {{{"1e400", "x"}, {}}, {{"1e400"}, rows::file("abc")}}},
                      Tool{"Colpluck", COLPLUCK_PATH, "CP", {"1", "1"},
                           {{{"1", "9", "*", "1"}, rows::file(rows::times(200000, "abcdefgh\n"))}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
