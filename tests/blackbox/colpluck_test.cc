// COLPLUCK as a user runs it: each row gives the command line, what stands
// on the standard handles, and the exact bytes and status expected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expected_text.h"
#include "rows.h"
#include "support/process_runner.h"

namespace {

using rows::all_bytes_but_eof_mark;
using rows::file;
using rows::of_kind;
using rows::pipe_of;
using rows::Row;
using rows::times;
using rows::to_file;
using test_support::escaped;
using test_support::Input;
using test_support::InputKind;
using test_support::Invocation;
using test_support::Output;
using test_support::OutputKind;
using test_support::Result;

// Runs the COLPLUCK program as a process of its own and compares its output, messages and exit
// status with exact expectations. Most cases are table rows, which one parameterised test hands to
// rows::expect_row. Cases that need more than that, such as how far the input was read, build an
// Invocation with colpluck_run and pass it to the runner or to a helper in rows. The message
// constants here are shared by both kinds.
const std::string WRITE_FAILURE = "\r\nCOLPLUCK:  Cannot write.  Insufficient disk space?\r\n";
const std::string READ_FAILURE = "\r\nCOLPLUCK:  Cannot read standard input.\r\n";
const std::string USAGE = expected_text::colpluck_usage();
// A faulty pair gets the whole usage block first and its own complaint after it. USAGE must stay
// above these constants, because objects in one file are initialised in the order they are
// defined.
const std::string BAD_LENGTH = USAGE + "\r\nLength must be a number from 1 to 30000!\r\n";
const std::string BAD_POSITION = USAGE + "\r\nPosition must be a number from 1 to 30000 or asterisk!\r\n";
const std::string TOO_MANY = USAGE + "\r\nYou may not specify more than 1000 sets of position/lengths!\r\n";

// A directory as standard input: any read would fail and be reported, so a
// row that expects no message also shows that the input was never read.
const Input UNREADABLE = of_kind(InputKind::Directory);

// Gives count valid pairs, so a refusal can come only from their number or from what is added
// after them. Positions cycle through 1 to 9: index 8 gives 9 and index 9 gives 1 again. A count
// of 1000 makes 2000 arguments.
std::vector<std::string> pairs(int count) {
  std::vector<std::string> arguments;
  for (int index = 0; index < count; ++index) {
    arguments.push_back(std::to_string(index % 9 + 1));
    arguments.push_back("1");
  }
  return arguments;
}

// Works on its own copy of the first list, so the caller's list stays as it was.
std::vector<std::string> with(std::vector<std::string> arguments, const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// For tests that look at the Result themselves or hand the run to a helper; the table rows do not
// pass through here.
Invocation colpluck_run(std::vector<std::string> arguments, Input input = {}, Output output = {}) {
  return rows::invocation(COLPLUCK_PATH, std::move(arguments), std::move(input), output);
}

class ColpluckRow : public ::testing::TestWithParam<Row> {};

// One body serves the three groups of rows below. Google Test wants row names that are unique
// within a group and made of letters, digits or underscores.
TEST_P(ColpluckRow, WritesExactlyTheExpectedBytes) { rows::expect_row(COLPLUCK_PATH, GetParam()); }

// These rows also pin the order of the checks. Within a pair the length is tested before the
// position, so 0 0 gets the length message. Pairs are taken from left to right: in 0 1 5 0 the
// first pair has a good length and a bad position, which settles the message before the bad length
// of the second is seen.
INSTANTIATE_TEST_SUITE_P(
    Refusals, ColpluckRow,
    ::testing::Values(
        Row{"NoArguments", "no pair at all", {}, UNREADABLE, to_file, "", USAGE, 1},
        Row{"OneArgument", "a position without its length", {"1"}, UNREADABLE, to_file, "", USAGE, 1},
        Row{"OddCount", "three arguments", {"1", "2", "3"}, UNREADABLE, to_file, "", USAGE, 1},
        Row{"BadLength", "a length of 0", {"5", "0"}, UNREADABLE, to_file, "", BAD_LENGTH, 1},
        Row{"BadPosition", "a position of 0", {"0", "5"}, UNREADABLE, to_file, "", BAD_POSITION, 1},
        Row{"LengthWinsInOnePair", "both bad: only the length message",
            {"0", "0"}, UNREADABLE, to_file, "", BAD_LENGTH, 1},
        Row{"FirstFaultyPairDecides", "the second pair is never examined",
            {"0", "1", "5", "0"}, UNREADABLE, to_file, "", BAD_POSITION, 1},
        Row{"AsteriskLength", "an asterisk means nothing as a length",
            {"*", "*"}, UNREADABLE, to_file, "", BAD_LENGTH, 1},
        Row{"SixCharacters", "+30000 has six characters", {"+30000", "1"}, UNREADABLE, to_file, "", BAD_POSITION, 1},
        Row{"BeyondTheLastColumn", "30001 is too far", {"1", "30001"}, UNREADABLE, to_file, "", BAD_LENGTH, 1},
        Row{"QuestionMarksLater", "only the first argument asks for information",
            {"1", "??"}, UNREADABLE, to_file, "", BAD_LENGTH, 1},
        Row{"TooManyPairs", "the 1001st pair is refused even when malformed",
            with(pairs(1000), {"0", "0"}), UNREADABLE, to_file, "", TOO_MANY, 1}),
    rows::RowName());

// Column 30000 holds b and column 30001 holds c, so the set 30000 2 picks exactly the last two
// characters.
const std::string LONG_LINE = std::string(29999, 'a') + "bc";

// Sets are applied in command-line order to each line: for abc-xyz, 5 3 gives xyz, 4 1 gives the
// hyphen and 1 3 gives abc. The literal after \x1a is split because e and f are hexadecimal digits
// and would otherwise join the escape. The string holding a NUL is given its length of 6, since a
// plain literal would stop at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Extraction, ColpluckRow,
    ::testing::Values(
        Row{"TwoColumns", "the selections of all lines run together",
            {"2", "1", "4", "1"}, file("abcd\r\nxy\r\n"), to_file, "bdy", "", 0},
        Row{"DeleteColumns", "4 99 * 1 drops columns 1 to 3 and ends every line",
            {"4", "99", "*", "1"}, file("abcdef\r\nab\r\n"), to_file, "def\r\n\r\n", "", 0},
        Row{"AsteriskTwice", "each asterisk break is CR LF, twice a line",
            {"*", "2"}, file("a\r\nb\r\n"), to_file, "\r\n\r\n\r\n\r\n", "", 0},
        Row{"RepeatAndOverlap", "sets may repeat and overlap columns",
            {"1", "3", "2", "2"}, file("abcd\r\n"), to_file, "abcbc", "", 0},
        Row{"Backwards", "a later set may go back", {"3", "1", "1", "1"}, file("abc\r\n"), to_file, "ca", "", 0},
        Row{"SwapFields", "columns in another order, one line each",
            {"5", "3", "4", "1", "1", "3", "*", "1"}, file("abc-xyz\nuvw-rst\n"), to_file,
            "xyz-abc\r\nrst-uvw\r\n", "", 0},
        Row{"EmptyInput", "nothing is written, even for an asterisk", {"*", "1"}, file(""), to_file, "", "", 0},
        Row{"EmptyLine", "only asterisk sets write for an empty line",
            {"1", "5", "*", "1"}, file("\r\n\n"), to_file, "\r\n\r\n", "", 0},
        Row{"UnterminatedLastLine", "the last line needs no line break",
            {"2", "2"}, file("ab\ncde"), to_file, "bde", "", 0},
        Row{"NulEndsTheLine", "columns from a NUL on are beyond the line",
            {"1", "9", "4", "1"}, file(std::string("a\0bc\r\n", 6)), to_file, "a", "", 0},
        Row{"CarriageReturnInALine", "of CR CR LF the first CR is a column",
            {"3", "1", "*", "1"}, file("ab\r\r\n"), to_file, "\r\r\n", "", 0},
        Row{"LineAtTheLimit", "30001 characters, then the line break as an empty line",
            {"30000", "2", "*", "1"}, file(LONG_LINE + "\r\n"), to_file, "bc\r\n\r\n", "", 0},
        Row{"EofMarkEndsTheInput", "byte 26 ends the input; nothing after it counts",
            {"1", "9", "*", "1"}, file("ab\r\ncd\x1a" "ef\r\ngh\r\n"), to_file, "ab\r\ncd\r\n", "", 0},
        Row{"EveryByteValue", "a NUL first: the first line is empty; CR, 255 and the rest pass",
            {"1", "30000", "*", "1"}, file(all_bytes_but_eof_mark()), to_file,
            "\r\n" + all_bytes_but_eof_mark().substr(11) + "\r\n", "", 0},
        Row{"AllByteValuesInOrder", "0 to 255 in order: a line up to 10, then a last line ended by 26",
            {"1", "30000", "*", "1"},
            file(std::string("\0", 1) + all_bytes_but_eof_mark().substr(1, 25) + "\x1a" "\x1b\n"), to_file,
            "\r\n" + all_bytes_but_eof_mark().substr(11, 15) + "\r\n", "", 0},
        Row{"ManyBlocks", "input and output longer than a block",
            {"2", "3"}, file(times(2000, "abcdef\r\n")), to_file, times(2000, "bcd"), "", 0},
        Row{"PipeInput", "a pipe is read the same way",
            {"2", "1"}, pipe_of("ab\r\ncd\r\n"), to_file, "bd", "", 0},
        Row{"NullDevice", "/dev/null is an empty input", {"*", "1"}, of_kind(InputKind::NullDevice), to_file, "", "", 0},
        Row{"TerminalInput", "typed lines end with Ctrl-D",
            {"1", "2", "*", "1"}, of_kind(InputKind::Terminal, "abc\nxyz\n\x04"), to_file, "ab\r\nxy\r\n", "", 0},
        Row{"InputIsADirectory", "a failed read ends the input and is reported",
            {"1", "1"}, UNREADABLE, to_file, "", READ_FAILURE, 1},
        Row{"InputClosed", "a closed input is a failed read", {"1", "1"}, of_kind(InputKind::Closed), to_file, "",
            READ_FAILURE, 1},
        Row{"LongCommandLine", "an environment entry beginning with = gives the pairs",
            {"9", "9"}, file("abc\r\n"), to_file, "b", "", 0, {"=X 2 1"}}),
    rows::RowName());

// A bad output shows up only when something is written: column 5 of ab selects nothing, so the
// closed output goes unnoticed and the status is 0. The large case would write 3000 lines of 8
// bytes, 24000 in all.
INSTANTIATE_TEST_SUITE_P(
    Output, ColpluckRow,
    ::testing::Values(
        Row{"FullDiskSmallOutput", "within one block: caught by the final flush",
            {"1", "2"}, file("ab\r\n"), Output{OutputKind::FullDevice}, "", WRITE_FAILURE, 1},
        Row{"FullDiskLargeOutput", "failing in the first block of many",
            {"1", "8", "*", "1"}, file(times(3000, "a line\r\n")), Output{OutputKind::FullDevice}, "", WRITE_FAILURE, 1},
        Row{"OutputClosed", "a closed output is a failed write",
            {"1", "2"}, file("ab\r\n"), Output{OutputKind::Closed}, "", WRITE_FAILURE, 1},
        Row{"NothingWrittenToClosedOutput", "no selection, no write to fail",
            {"5", "1"}, file("ab\r\n"), Output{OutputKind::Closed}, "", "", 0},
        Row{"OutputOnTerminal", "a terminal gets the same bytes, CR LF included",
            {"1", "2", "*", "1"}, file("abc\r\n"), Output{OutputKind::Terminal}, "ab\r\n", "", 0},
        Row{"TerminalInAndOut", "typed at a terminal, shown on a terminal",
            {"1", "2", "*", "1"}, of_kind(InputKind::Terminal, "abc\n\x04"), Output{OutputKind::Terminal},
            "ab\r\n", "", 0},
        Row{"OutputToPipe", "a pipe gets the same bytes",
            {"1", "2", "*", "1"}, file("abc\r\n"), Output{OutputKind::Pipe}, "ab\r\n", "", 0}),
    rows::RowName());

// A failed write does not stop the pass: the whole input is still read,
// then the failure is reported once.
TEST(ColpluckFullDisk, TheWholeInputIsReadBeforeTheReport) {
  const std::string input = times(20000, "0123456789\r\n");
  // Each line would give 5 characters and CR LF, so 140000 bytes are refused while 240000 are
  // read.
  const Result result =
      test_support::run(colpluck_run({"1", "5", "*", "1"}, file(input), {OutputKind::FullDevice}));
  EXPECT_EQ(escaped(result.err), escaped(WRITE_FAILURE));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.input_position, static_cast<long>(input.size()));

  // The counterpart to the check above: with the same input and a bad pair the position stays 0,
  // so the full distance seen before comes from the tool's own reading.
  const Result refused = test_support::run(colpluck_run({"0", "0"}, file(input)));
  EXPECT_EQ(refused.input_position, 0) << "a refused command line reads nothing";
}

TEST(ColpluckFullDisk, DiskFillingDuringTheRunIsReported) {
  // The whole output would be 7000 bytes. A cut at 1500 falls inside a line: 214 lines take 1498
  // bytes, and two characters of the next still fit.
  rows::expect_disk_fill_reported(colpluck_run({"1", "5", "*", "1"}, file(times(1000, "abcdef\r\n"))),
                                  times(1000, "abcde\r\n"), 1500, WRITE_FAILURE);
}

// 100 MB without a line break comes in pieces of 30001 bytes, each a line
// of its own for the sets.
TEST(ColpluckLongLine, AHundredMegabyteLineInPieces) {
  constexpr std::size_t SIZE = 100'000'000;
  constexpr std::size_t PIECE = 30001;
  std::string input(SIZE, '\0');
  // The letters run from a to w, so there is no line break, NUL or byte 26 to end a line early. As
  // 30001 leaves 9 when divided by 23, each piece starts 9 letters further on: ab, then jk, then
  // st. A wrong piece length would therefore change the output.
  for (std::size_t index = 0; index < SIZE; ++index) input[index] = static_cast<char>('a' + index % 23);
  std::string expected;
  // There are 3334 pieces, the last of 6667 characters, so each one has the two columns asked for
  // and adds 4 bytes to the expected text.
  for (std::size_t start = 0; start < SIZE; start += PIECE) {
    expected += input.substr(start, 2) + "\r\n";
  }
  const Result result = test_support::run(colpluck_run({"1", "2", "*", "1"}, file(input)));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out.size(), expected.size());
  // Comparing inside EXPECT_TRUE keeps a failure from printing both long strings.
  EXPECT_TRUE(result.out == expected) << "the pieces' selections differ";
}

TEST(ColpluckClosedErrorOutput, StatusesDoNotDependOnStandardError) {
  // The four runs end in a refused command line, a failed write, a failed read and a success, so
  // the three kinds of message are covered as well as a silent run.
  rows::expect_statuses_without_stderr({
      {colpluck_run({"0", "1"}), 1},
      {colpluck_run({"1", "1"}, file("ab\n"), {OutputKind::FullDevice}), 1},
      {colpluck_run({"1", "1"}, UNREADABLE), 1},
      {colpluck_run({"1", "1"}, file("ab\n")), 0},
  });
}

}  // namespace
