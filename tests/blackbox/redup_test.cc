// REDUP as a user runs it: each row gives the command line, what stands on
// the standard handles, and the exact bytes and status expected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expected_text.h"
#include "rows.h"
#include "support/process_runner.h"

namespace {

using test_support::escaped;
using test_support::Input;
using test_support::InputKind;
using test_support::Output;
using test_support::OutputKind;
using test_support::Result;
using test_support::Invocation;
using rows::all_bytes_but_eof_mark;
using rows::file;
using rows::of_kind;
using rows::pipe_of;
using rows::Row;
using rows::times;
using rows::to_file;

// Runs the REDUP program as a process of its own and holds it to exact output, messages and exit
// status. The rows are grouped by what the tool does: repeat text or blank lines, refuse a count,
// replay its input, cope with different outputs, or take its command line from the environment.
// One parameterised test checks them all through rows::expect_row. The tests at the end build
// their runs with redup_run, because they deal with argument limits, disks that fill, running time
// or a missing standard error.
const std::string WRITE_FAILURE = "\r\nREDUP:  Cannot write.  Insufficient disk space?\r\n";
const std::string READ_FAILURE = "\r\nREDUP:  Cannot read standard input.\r\n";
// Unlike the two messages above, this one does not begin with a line break.
const std::string TOO_MUCH_TEXT = "REDUP:  too much text on command line.\r\n";
const std::string USAGE = expected_text::redup_usage();

// Unlike run_redup further down, this only describes a run, so a test can still set a time limit
// or ask whether the run is possible here before starting it.
Invocation redup_run(std::vector<std::string> arguments, Input input = {}, Output output = {}) {
  return rows::invocation(REDUP_PATH, std::move(arguments), std::move(input), output);
}

class RedupRow : public ::testing::TestWithParam<Row> {};

// The body is the same for the five groups below, so a new case needs a new row and no new test.
// Row names must be unique within their group.
TEST_P(RedupRow, WritesExactlyTheExpectedBytes) { rows::expect_row(REDUP_PATH, GetParam()); }

// The limit applies to the words after the count, joined by single blanks: 999 + 1 + 1000 is
// exactly 2000. The list below has one more letter and so makes 2001.
const std::vector<std::string> WORDS_2000{"1", std::string(999, 'a'), std::string(1000, 'b')};
const std::vector<std::string> WORDS_2001{"1", std::string(1000, 'a'), std::string(1000, 'b')};

// With words, the count is rounded up and the text is written that many times with one line break
// after the last copy: 2.5 ab gives ababab and then CR LF. The number and the period are judged
// apart. 3x. counts 3 and ends in a period, so yyy has no break, while 1.5.7 counts 1.5, rounds up
// to 2 and keeps the break because it ends in 7.
INSTANTIATE_TEST_SUITE_P(
    Modes, RedupRow,
    ::testing::Values(
        Row{"NoArguments", "no count: one line break, and the input is never read",
            {}, of_kind(InputKind::Directory), to_file, "\r\n", "", 0},
        Row{"NoArgumentsInputClosed", "a closed input is never touched without a count",
            {}, of_kind(InputKind::Closed), to_file, "\r\n", "", 0},
        Row{"CountOnTerminal", "a lone count on a terminal writes blank lines",
            {"3"}, of_kind(InputKind::Terminal), to_file, "\r\n\r\n\r\n", "", 0},
        Row{"CountWithPeriodOnTerminal", "the period rule belongs to text alone",
            {"3."}, of_kind(InputKind::Terminal), to_file, "\r\n\r\n\r\n", "", 0},
        Row{"FractionRoundsUp", "2.5 gives three repetitions",
            {"2.5", "ab"}, of_kind(InputKind::NullDevice), to_file, "ababab\r\n", "", 0},
        Row{"TinyCountIsOne", "any positive count gives at least one",
            {"0.001", "x"}, of_kind(InputKind::NullDevice), to_file, "x\r\n", "", 0},
        Row{"UnderflowingCountIsOne", "1e-400 is positive, not zero",
            {"1e-400", "x"}, of_kind(InputKind::NullDevice), to_file, "x\r\n", "", 0},
        Row{"PeriodSuppressesLineBreak", "a count ending in a period drops the final break",
            {"2.", "x"}, of_kind(InputKind::NullDevice), to_file, "xx", "", 0},
        Row{"JunkThenPeriod", "the period test looks at the argument as typed",
            {"3x.", "y"}, of_kind(InputKind::NullDevice), to_file, "yyy", "", 0},
        Row{"SecondPointEndsTheNumber", "1.5.7 counts 1.5 and ends in 7, so the break stays",
            {"1.5.7", "a"}, of_kind(InputKind::NullDevice), to_file, "aa\r\n", "", 0},
        Row{"Exponent", "1e1 is ten",
            {"1e1", "z"}, of_kind(InputKind::NullDevice), to_file, std::string(10, 'z') + "\r\n", "", 0},
        Row{"BlanksAndTabsFoldToOneBlank", "words are split again at blanks and tabs",
            {"1", "ONE   TWO", "", "\tTHREE"}, of_kind(InputKind::NullDevice), to_file,
            "ONE TWO THREE\r\n", "", 0},
        Row{"LineFeedInAWordIsWrittenAsText", "text writes turn a line feed into CR LF",
            {"2", "a\nb"}, of_kind(InputKind::NullDevice), to_file, "a\r\nba\r\nb\r\n", "", 0},
        Row{"TextModeNeverReadsInput", "with words the input is not read even when it fails",
            {"2", "x"}, of_kind(InputKind::Directory), to_file, "xx\r\n", "", 0},
        Row{"QuestionMarksLaterAreText", "only the first argument asks for information",
            {"1", "??"}, of_kind(InputKind::NullDevice), to_file, "??\r\n", "", 0},
        Row{"TwoThousandCharactersAccepted", "the joined words may be exactly 2000 characters",
            WORDS_2000, of_kind(InputKind::NullDevice), to_file,
            std::string(999, 'a') + " " + std::string(1000, 'b') + "\r\n", "", 0},
        Row{"OneCharacterTooMany", "2001 characters are refused before anything is written",
            WORDS_2001, of_kind(InputKind::NullDevice), to_file, "", TOO_MUCH_TEXT, 1}),
    rows::RowName());

INSTANTIATE_TEST_SUITE_P(
    Refusals, RedupRow,
    ::testing::Values(
        Row{"Zero", "zero is not a count", {"0"}, of_kind(InputKind::NullDevice), to_file, "", USAGE, 1},
        Row{"ZeroWithWords", "words do not rescue a bad count",
            {"0", "x", "y"}, of_kind(InputKind::NullDevice), to_file, "", USAGE, 1},
        Row{"Negative", "negative counts are refused", {"-2", "x"}, of_kind(InputKind::NullDevice), to_file, "", USAGE, 1},
        Row{"NotANumber", "no leading number counts 0", {"abc"}, of_kind(InputKind::NullDevice), to_file, "", USAGE, 1},
        Row{"LonePeriod", "a period alone is 0", {"."}, of_kind(InputKind::NullDevice), to_file, "", USAGE, 1},
        Row{"OneQuestionMark", "one question mark is an ordinary argument",
            {"?"}, of_kind(InputKind::NullDevice), to_file, "", USAGE, 1},
        Row{"QuestionMarkLetter", "?x is an ordinary argument", {"?x", "y"}, of_kind(InputKind::NullDevice), to_file, "", USAGE, 1},
        Row{"LetterQuestionMarks", "x?? is an ordinary argument", {"x??"}, of_kind(InputKind::NullDevice), to_file, "", USAGE, 1},
        Row{"CountTestedBeforeLength", "a zero count with too much text gets the usage block",
            {"0", std::string(3000, 'a')}, of_kind(InputKind::NullDevice), to_file, "", USAGE, 1}),
    rows::RowName());

// A lone count with an input that is not a terminal copies that input, and no line break is added
// at the end. Each copy needs a rewind, so abc in a file gives abcabc for 2, but in a pipe gives
// abc once even for 3. The literal after \x1a is split because the a and f of after are
// hexadecimal digits and would join the escape. The block row copies 7000 bytes three times, which
// equals 2100 times ten digits.
INSTANTIATE_TEST_SUITE_P(
    Replay, RedupRow,
    ::testing::Values(
        Row{"FileTwice", "a redirected file is copied whole, unchanged, each time",
            {"2"}, file("a\r\nb"), to_file, "a\r\nba\r\nb", "", 0},
        Row{"EofMarkEndsEveryCopy", "byte 26 ends each copy and is not written",
            {"2"}, file("a\x1a\r\nb"), to_file, "aa", "", 0},
        Row{"EmptyFile", "nothing to copy", {"2"}, file(""), to_file, "", "", 0},
        Row{"NullDevice", "the null device is no terminal and is empty", {"2"}, of_kind(InputKind::NullDevice), to_file, "", "", 0},
        Row{"StartsFromTheFirstByte", "a handle left after byte 0 is rewound first",
            {"2"}, file("abc", 1), to_file, "abcabc", "", 0},
        Row{"PipeIsCopiedOnce", "a pipe cannot be rewound, so later copies find nothing",
            {"3"}, pipe_of("abc"), to_file, "abc", "", 0},
        Row{"EveryByteValue", "all bytes but 26 pass unchanged, 255 included",
            {"2"}, file(all_bytes_but_eof_mark() + "\x1a" "after"), to_file,
            all_bytes_but_eof_mark() + all_bytes_but_eof_mark(), "", 0},
        Row{"SeveralBlocks", "copies longer than a block",
            {"3"}, file(times(700, "0123456789")), to_file, times(2100, "0123456789"), "", 0},
        Row{"FractionalCountOnFile", "2.5 copies the file three times", {"2.5"}, file("q"), to_file, "qqq", "", 0},
        Row{"InputIsADirectory", "a failed read ends the copies and is reported",
            {"2"}, of_kind(InputKind::Directory), to_file, "", READ_FAILURE, 1},
        Row{"InputClosed", "a closed input is a failed read",
            {"2"}, of_kind(InputKind::Closed), to_file, "", READ_FAILURE, 1}),
    rows::RowName());

// A failed output matters only if there is something to write: an empty input replayed to a closed
// output still ends with 0, while three letters x to the same output end with 1. The large text
// case would write 15002 bytes, and the replay 9000.
INSTANTIATE_TEST_SUITE_P(
    Output, RedupRow,
    ::testing::Values(
        Row{"FullDiskSmallOutput", "output within one block is caught by the final flush",
            {"3", "x"}, of_kind(InputKind::NullDevice), Output{OutputKind::FullDevice}, "", WRITE_FAILURE, 1},
        Row{"FullDiskLargeOutput", "output failing in the first block of many",
            {"5000", "abc"}, of_kind(InputKind::NullDevice), Output{OutputKind::FullDevice}, "", WRITE_FAILURE, 1},
        Row{"FullDiskReplay", "replayed output on a full disk",
            {"3"}, file(times(500, "line\r\n")), Output{OutputKind::FullDevice}, "", WRITE_FAILURE, 1},
        Row{"OutputClosed", "a closed output is a failed write",
            {"3", "x"}, of_kind(InputKind::NullDevice), Output{OutputKind::Closed}, "", WRITE_FAILURE, 1},
        Row{"NothingWrittenToClosedOutput", "with nothing to write no write can fail",
            {"2"}, of_kind(InputKind::NullDevice), Output{OutputKind::Closed}, "", "", 0},
        Row{"OutputOnTerminal", "a terminal gets the same bytes, CR LF included",
            {"2", "ab"}, of_kind(InputKind::NullDevice), Output{OutputKind::Terminal}, "abab\r\n", "", 0},
        Row{"TerminalInAndOut", "at a terminal a lone count writes blank lines to the terminal",
            {"2"}, of_kind(InputKind::Terminal), Output{OutputKind::Terminal}, "\r\n\r\n", "", 0},
        Row{"OutputToPipe", "a pipe gets the same bytes",
            {"2", "ab"}, of_kind(InputKind::NullDevice), Output{OutputKind::Pipe}, "abab\r\n", "", 0}),
    rows::RowName());

// In =X 2 hello the X takes the place of the program name, 2 is the count and hello the text, so
// the real arguments have no effect. The entry is found although HOME stands before it, and the
// first entry beginning with = wins over =Y. In the last row the words join to 1500 + 1 + 600 =
// 2101 characters, past the limit of 2000.
INSTANTIATE_TEST_SUITE_P(
    LongCommandLine, RedupRow,
    ::testing::Values(
        Row{"ReplacesTheArguments", "an environment entry beginning with = is the command line; its first word is entry 0",
            {"ignored", "words"}, of_kind(InputKind::NullDevice), to_file, "hellohello\r\n", "", 0,
            {"HOME=/nowhere", "=X 2 hello", "=Y 3 other"}},
        Row{"EmptyGivesNoArguments", "= alone leaves no arguments at all: one line break",
            {"9", "x"}, of_kind(InputKind::NullDevice), to_file, "\r\n", "", 0, {"="}},
        Row{"CarriesMoreThanTheShortLimit", "the long command line can reach the text limit",
            {}, of_kind(InputKind::NullDevice), to_file, "", TOO_MUCH_TEXT, 1,
            {"=X 1 " + std::string(1500, 'a') + " " + std::string(600, 'b')}}),
    rows::RowName());

// Starts the run at once with a default Input, for tests that do not depend on what stands on
// standard input.
Result run_redup(std::vector<std::string> arguments, Output output = {}) {
  return test_support::run(redup_run(std::move(arguments), {}, output));
}

TEST(RedupArguments, PastTheCapTheToolNeverRuns) {
  // Together with entry 0 these words make a vector of 16385 entries, one more than is accepted.
  std::vector<std::string> words(16384, "w");
  // An empty reason means the run is possible here. The question comes first, so a system that
  // cannot pass this many arguments skips the test and does not fail it.
  if (const std::string why = test_support::unsupported_here(redup_run(words)); !why.empty()) GTEST_SKIP() << why;
  const Result refused = run_redup(words);
  EXPECT_EQ(refused.status, 200);
  EXPECT_EQ(refused.err, "Too many args.");
  EXPECT_EQ(refused.out, "");

  words.pop_back();  // with entry 0 the vector is now exactly full
  // A count of 0 makes the tool's own refusal the sign that it ran: status 1 and the usage block,
  // where a vector that is too long gives 200.
  words.front() = "0";
  const Result accepted = run_redup(words);
  EXPECT_EQ(accepted.status, 1);
  EXPECT_EQ(escaped(accepted.err), escaped(USAGE));
}

// A disk that fills in the middle of the second block: the system takes part
// of that block and refuses the rest. What fitted stays, the run goes on to
// its end, and the failure is reported once.
TEST(RedupFullDisk, DiskFillingDuringTheRunIsReported) {
  // The copies make 3000 bytes, so a cut at 1500 falls after the 500th abc. The line break that
  // REDUP adds at the very end lies beyond the cut.
  rows::expect_disk_fill_reported(redup_run({"1000", "abc"}), times(1000, "abc"), 1500, WRITE_FAILURE);
}

// Once the output has failed for good nothing more can reach it, so even an
// endless count ends there, with the report, instead of running forever.
TEST(RedupFullDisk, EndlessCountEndsOnceTheOutputHasFailed) {
  // 1e400 is beyond the range of a double and stands for a count without end; 1e15 is finite but
  // would mean 3e15 bytes. Between them the runs cover the three loops that can go on for long,
  // which write text, replayed input and blank lines, and both a full and a closed output.
  const std::vector<Invocation> requests{
      redup_run({"1e400", "x"}, {}, {OutputKind::FullDevice}),
      redup_run({"1e15", "abc"}, {}, {OutputKind::FullDevice}),
      redup_run({"1e400"}, file(times(300, "line\r\n")), {OutputKind::FullDevice}),
      redup_run({"1e400"}, of_kind(InputKind::Terminal), {OutputKind::FullDevice}),
      redup_run({"1e400", "x"}, {}, {OutputKind::Closed}),
  };
  // "At once" against a run that ends at once by itself, started the same way.
  const double start_up = test_support::run(redup_run({"??"})).seconds;
  // Each request is taken as a copy because the list is const and the time limit is set on it
  // here.
  for (Invocation request : requests) {
    // Without a limit, a tool that kept running after the failed write would hang the whole suite;
    // with it, the run is marked as timed out and the next request follows.
    request.timeout_seconds = 5;
    // A terminal for input exists on Linux alone; the other cases still run.
    if (!test_support::unsupported_here(request).empty()) continue;
    const Result result = test_support::run(request);
    EXPECT_FALSE(result.timed_out) << request.arguments[0];
    EXPECT_EQ(result.status, 1) << request.arguments[0];
    EXPECT_EQ(escaped(result.err), escaped(WRITE_FAILURE)) << request.arguments[0];
    // The allowance is added to a measured start, so a machine that starts processes slowly does
    // not fail the test. It is also stricter than the limit of 5 seconds unless starting alone
    // takes about 4.
    EXPECT_LT(result.seconds, start_up + 1.0) << request.arguments[0];
  }
}

// Messages to standard error are never checked: without it the statuses
// stay what they would have been.
TEST(RedupClosedErrorOutput, StatusesDoNotDependOnStandardError) {
  // The first three runs have something to report, namely a bad count, a failed write and a failed
  // read, and must still end with 1. The last has no message and must still end with 0.
  rows::expect_statuses_without_stderr({
      {redup_run({"0"}), 1},
      {redup_run({"3", "x"}, {}, {OutputKind::FullDevice}), 1},
      {redup_run({"2"}, of_kind(InputKind::Directory)), 1},
      {redup_run({"2", "x"}), 0},
  });
}

}  // namespace
