// The standard streams against the recording platform: block sizes, sticky
// failures, terminals, and the end of a run.
#include <gtest/gtest.h>

#include <string>

#include "fake_platform.h"
#include "toolframe/exit_status.h"
#include "toolframe/process.h"
#include "toolframe/stream.h"

namespace {

using fake_platform::state;
using fake_platform::write_sizes;
using fake_platform::written;
using toolframe::Stream;

// Runs end, which must end the process, and returns the status it ended
// with; a return is a failure.
int status_of(void (*end)()) {
  // The fake gives -1 when end returned, so a negative value can't be mistaken for an exit status.
  const int status = fake_platform::status_of(end);
  if (status < 0) ADD_FAILURE() << "the process did not end";
  return status;
}

// Runs finish_run and returns the status it ended with.
int finish() {
  // The lambda captures nothing, which lets it convert to the plain function pointer status_of
  // takes. The two messages are marks that the tests look for on handle 2.
  return status_of([] { toolframe::finish_run("<write failed>", "<read failed>"); });
}

class StreamTest : public ::testing::Test {
 protected:
  // The standard streams are globals, so buffered bytes, sticky errors and the fake's records
  // would otherwise pass from one test to the next.
  void SetUp() override { fake_platform::reset(); }
  void TearDown() override { fake_platform::reset(); }

  static void put_bytes(const std::string& bytes, Stream& stream) {
    for (unsigned char byte : bytes) toolframe::put_raw_char(byte, stream);
  }
  static std::string pattern(std::size_t size) {
    std::string bytes;
    // Steps of 7 run through all 256 byte values before repeating, as 7 and 256 share no factor.
    // Neighbours always differ, so a lost or doubled byte shows in the comparison.
    for (std::size_t index = 0; index < size; ++index) bytes += static_cast<char>(index * 7);
    return bytes;
  }
};

TEST_F(StreamTest, OutputGoesOutInBlocksOf1024) {
  const std::string bytes = pattern(2500);
  put_bytes(bytes.substr(0, 1024), toolframe::stdout);
  // A full block waits for the next byte or a flush.
  EXPECT_TRUE(state().writes.empty());
  // Byte 1025 pushes out the first block and byte 2049 the second. The other 452 of the 2500 bytes
  // stay buffered until the flush.
  put_bytes(bytes.substr(1024), toolframe::stdout);
  EXPECT_EQ(write_sizes(1), (std::vector<std::size_t>{1024, 1024}));
  EXPECT_EQ(toolframe::flush_output(toolframe::stdout), 0);
  EXPECT_EQ(write_sizes(1), (std::vector<std::size_t>{1024, 1024, 452}));
  EXPECT_EQ(written(1), bytes);
}

TEST_F(StreamTest, TextWritesTurnLineFeedIntoCrLf) {
  // A line feed gets its CR even when the text already has one in front of it, so "\r\n" becomes
  // "\r\r\n". The raw line feed after it is written alone.
  EXPECT_EQ(toolframe::put_text("a\nb\r\n", toolframe::stdout), 0);
  EXPECT_EQ(toolframe::put_raw_char('\n', toolframe::stdout), '\n');
  toolframe::flush_output(toolframe::stdout);
  EXPECT_EQ(written(1), "a\r\nb\r\r\n\n");
}

TEST_F(StreamTest, ResultIsTheLowByteNeverMinusOneForByte255) {
  // 255 has to come back as 255, because -1 is the sign of a failure. The wider values are cut to
  // their low byte first: 0x141 becomes 'A', and 0x10A becomes a line feed that still gets its CR.
  EXPECT_EQ(toolframe::put_raw_char(255, toolframe::stdout), 255);
  EXPECT_EQ(toolframe::put_raw_char(0x141, toolframe::stdout), 0x41);
  EXPECT_EQ(toolframe::put_text_char(0x10A, toolframe::stdout), 0x0A);
  toolframe::flush_output(toolframe::stdout);
  EXPECT_EQ(written(1), "\xff" "A\r\n");
}

TEST_F(StreamTest, FailedBlockWriteIsStickyAndDropsLaterOutput) {
  state().writes_before_failure[1] = 1;
  put_bytes(pattern(1025), toolframe::stdout);  // first block accepted
  EXPECT_FALSE(toolframe::stdout.write_error);
  // One byte is left over from the call before. 1023 of these fill the block, and the last one
  // forces the write that is refused.
  put_bytes(pattern(1024), toolframe::stdout);  // second block refused
  EXPECT_TRUE(toolframe::stdout.write_error);
  // Failed writes are recorded as well, so an unchanged count proves that the calls below didn't
  // even try.
  const std::size_t attempts = state().writes.size();
  EXPECT_EQ(toolframe::put_raw_char('x', toolframe::stdout), -1);
  EXPECT_EQ(toolframe::put_text("abc", toolframe::stdout), -1);
  EXPECT_EQ(toolframe::flush_output(toolframe::stdout), -1);
  EXPECT_EQ(state().writes.size(), attempts) << "a failed stream reached the system again";
  // The second 1024 is the refused block: write_sizes counts writes asked for, not just accepted
  // ones.
  EXPECT_EQ(write_sizes(1), (std::vector<std::size_t>{1024, 1024}));
}

TEST_F(StreamTest, CarriageReturnThatFailsKeepsItsLineFeedBack) {
  // Without a block to collect in, the CR is written at once and its failure is known before the
  // line feed is due. With a buffer both bytes would be stored and the call would succeed. The
  // single write of one byte shows that the line feed was held back.
  state().refuse_memory = true;
  state().writes_before_failure[1] = 0;
  EXPECT_EQ(toolframe::put_text_char('\n', toolframe::stdout), -1);
  EXPECT_EQ(write_sizes(1), (std::vector<std::size_t>{1}));
}

TEST_F(StreamTest, TerminalOutputIsUnbufferedAndNeverFails) {
  state().terminals = {1};
  state().writes_before_failure[1] = 2;
  // Must follow the terminal setting above, or the stream would be treated as an ordinary buffered
  // one.
  toolframe::settle_consoles();
  EXPECT_EQ(toolframe::put_text("a\n", toolframe::stdout), 0);
  EXPECT_EQ(toolframe::put_raw_char('b', toolframe::stdout), 'b');
  // a, CR, LF and b each make a write of their own. The fake accepts the first two and refuses the
  // rest, yet the calls report success and write_error stays clear.
  EXPECT_EQ(write_sizes(1), (std::vector<std::size_t>{1, 1, 1, 1}));
  EXPECT_EQ(written(1), "a\r");
  EXPECT_FALSE(toolframe::stdout.write_error);
  EXPECT_EQ(toolframe::flush_output(toolframe::stdout), 0);
}

TEST_F(StreamTest, WithoutMemoryForABlockEveryByteIsItsOwnWriteAndRead) {
  state().refuse_memory = true;
  state().input[0] = "xy";
  put_bytes("ab", toolframe::stdout);
  // No flush is needed: the bytes have reached the system already.
  EXPECT_EQ(write_sizes(1), (std::vector<std::size_t>{1, 1}));
  EXPECT_EQ(toolframe::get_raw_char(toolframe::stdin), 'x');
  EXPECT_EQ(toolframe::get_raw_char(toolframe::stdin), 'y');
  EXPECT_EQ(toolframe::get_raw_char(toolframe::stdin), -1);
  // The third read is the one that finds the end of the input.
  EXPECT_EQ(state().read_sizes, (std::vector<std::size_t>{1, 1, 1}));
}

TEST_F(StreamTest, InputComesInBlocksAndEveryByteValueSurvives) {
  std::string bytes;
  for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
  // Five copies make 1280 bytes. The first read delivers 1024, the second 256 and the third none,
  // and each asks for a full block.
  for (int copy = 0; copy < 5; ++copy) state().input[0] += bytes;
  std::string got;
  // Only a negative result ends the loop, so byte 255 must arrive as 255 and not as -1. Byte 26 is
  // delivered like any other.
  for (int byte; (byte = toolframe::get_raw_char(toolframe::stdin)) >= 0;) got += static_cast<char>(byte);
  EXPECT_EQ(got, state().input[0]);
  EXPECT_EQ(state().read_sizes, (std::vector<std::size_t>{1024, 1024, 1024}));
  EXPECT_TRUE(toolframe::stdin.end_of_input);
}

TEST_F(StreamTest, EndOfInputIsStickyUntilRewind) {
  state().input[0] = "ab";
  EXPECT_EQ(toolframe::get_raw_char(toolframe::stdin), 'a');
  EXPECT_EQ(toolframe::get_raw_char(toolframe::stdin), 'b');
  EXPECT_EQ(toolframe::get_raw_char(toolframe::stdin), -1);
  EXPECT_EQ(toolframe::get_raw_char(toolframe::stdin), -1);
  // One read delivered "ab" and one found the end; the second -1 came from the flag alone.
  EXPECT_EQ(state().read_sizes.size(), 2u) << "read again after end of input";
  EXPECT_EQ(toolframe::rewind_input(), 0);
  EXPECT_FALSE(toolframe::stdin.end_of_input);
  EXPECT_EQ(toolframe::get_raw_char(toolframe::stdin), 'a');
}

// input_run reads only when nothing buffered is left: a read over bytes not
// yet delivered would lose them.
TEST_F(StreamTest, InputRunHandsOverBufferedBytesBeforeReading) {
  state().input[0] = "abcdef";
  // The first read delivers "abc", of which get_raw_char takes the 'a'. "bc" is then handed over
  // without a second read.
  state().read_chunk = 3;
  EXPECT_EQ(toolframe::get_raw_char(toolframe::stdin), 'a');
  const auto rest = toolframe::input_run(toolframe::stdin);
  EXPECT_EQ(std::string(rest.begin(), rest.end()), "bc");
  EXPECT_EQ(state().read_sizes.size(), 1u);
  // Counts the two bytes as taken. Only now is the buffer used up, so the next input_run has to
  // read again and gets "def".
  toolframe::skip_input(toolframe::stdin, rest.size());
  const auto next = toolframe::input_run(toolframe::stdin);
  EXPECT_EQ(std::string(next.begin(), next.end()), "def");
  EXPECT_EQ(state().read_sizes.size(), 2u);
}

TEST_F(StreamTest, RewindDropsBufferedInput) {
  state().input[0] = "abc";
  EXPECT_EQ(toolframe::get_raw_char(toolframe::stdin), 'a');
  // "bc" is still buffered here. If it were kept, the next byte would be 'b' although the system's
  // position is back at the start.
  EXPECT_EQ(toolframe::rewind_input(), 0);
  EXPECT_EQ(toolframe::get_raw_char(toolframe::stdin), 'a');
}

TEST_F(StreamTest, RefusedRewindStillClearsEndOfInputAndAsksAgain) {
  state().refuse_seek = true;
  state().input[0] = "a";
  EXPECT_EQ(toolframe::get_raw_char(toolframe::stdin), 'a');
  EXPECT_EQ(toolframe::get_raw_char(toolframe::stdin), -1);
  // The failure is reported, but the end flag is cleared all the same, so the next get_raw_char
  // asks the system again instead of answering from the flag.
  EXPECT_EQ(toolframe::rewind_input(), -1);
  EXPECT_FALSE(toolframe::stdin.end_of_input);
  EXPECT_EQ(toolframe::get_raw_char(toolframe::stdin), -1);
  // The 'a', the end, and the end once more after the refused rewind. A refused seek is not a read
  // error.
  EXPECT_EQ(state().read_sizes.size(), 3u);
  EXPECT_FALSE(toolframe::stdin.read_error);
}

TEST_F(StreamTest, FailedReadIsStickyAcrossRewind) {
  state().input[0] = std::string(1500, 'q');
  // The first read ends exactly at the failure point and delivers its 1024 bytes in full; the
  // second read is the one that fails.
  state().read_failure_at[0] = 1024;
  for (int index = 0; index < 1024; ++index) ASSERT_EQ(toolframe::get_raw_char(toolframe::stdin), 'q');
  EXPECT_EQ(toolframe::get_raw_char(toolframe::stdin), -1);
  EXPECT_TRUE(toolframe::stdin.read_error);
  // The seek itself succeeds, but read_error stays set. The next call therefore fails without a
  // third read, unlike after a plain end of input.
  EXPECT_EQ(toolframe::rewind_input(), 0);
  EXPECT_EQ(toolframe::get_raw_char(toolframe::stdin), -1);
  EXPECT_EQ(state().read_sizes.size(), 2u);
}

TEST_F(StreamTest, TerminalInputReadsUpTo260BytesAtATime) {
  state().terminals = {0};
  state().input[0] = "typed line\n";
  // Has to come before the first read, whose size depends on whether the handle is a terminal.
  toolframe::settle_consoles();
  EXPECT_TRUE(toolframe::input_is_console());
  EXPECT_EQ(toolframe::get_raw_char(toolframe::stdin), 't');
  EXPECT_EQ(state().read_sizes, (std::vector<std::size_t>{260}));
}

// One row: which side fails, then the status and the bytes accepted on standard output and
// standard error.
struct FinishCase {
  const char* name;
  bool write_fails;
  bool read_fails;
  int status;
  std::string out;
  std::string err;
};

class FinishRunTest : public ::testing::TestWithParam<FinishCase> {
 protected:
  void SetUp() override { fake_platform::reset(); }
  void TearDown() override { fake_platform::reset(); }
};

// Output that fits one block is still caught by the final flush; a failed
// write is reported before a failed read; the streams close in order.
TEST_P(FinishRunTest, ReportsWhatFailedAndClosesInOrder) {
  const FinishCase& row = GetParam();
  // 0 lets no write through, so the very first one on standard output is refused.
  if (row.write_fails) state().writes_before_failure[1] = 0;
  state().input[0] = "a";
  if (row.read_fails) state().read_failure_at[0] = 0;
  // Two calls, because the input holds one byte: the first takes it and the second meets the end.
  // With a failure at position 0 the first call already fails.
  toolframe::get_raw_char(toolframe::stdin);
  toolframe::get_raw_char(toolframe::stdin);
  // Four bytes with the added CR, far less than a block, so a failing write can only come to light
  // in finish_run.
  toolframe::put_text("ok\n", toolframe::stdout);
  EXPECT_EQ(finish(), row.status);
  EXPECT_EQ(written(1), row.out);
  EXPECT_EQ(written(2), row.err);
  // The handles are closed in this order in the failing cases too.
  EXPECT_EQ(state().closed, (std::vector<int>{0, 1, 2}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FinishRunTest,
    ::testing::Values(FinishCase{"EverythingWritten", false, false, toolframe::EXIT_DONE, "ok\r\n", ""},
                      FinishCase{"OutputWithinOneBlockFails", true, false, toolframe::EXIT_ERROR, "", "<write failed>"},
                      FinishCase{"ReadFailsAlone", false, true, toolframe::EXIT_ERROR, "ok\r\n", "<read failed>"},
                      FinishCase{"WriteThenReadFailure", true, true, toolframe::EXIT_ERROR, "",
                                 "<write failed><read failed>"}),
    [](const auto& info) { return std::string(info.param.name); });

// The bytes read sit in the input buffer; closing must not hand them to the
// system as if they were output (a handle open for both would get them).
TEST_F(StreamTest, ClosingTheInputWritesNothingBack) {
  for (const bool terminal : {false, true}) {
    // Both rounds run inside one test, so the fixture's reset doesn't come between them.
    fake_platform::reset();
    if (terminal) state().terminals.insert(0);
    toolframe::settle_consoles();
    state().input[0] = "typed line\n";
    // Two of the eleven bytes are taken, which leaves nine in the input buffer when the run is
    // finished.
    toolframe::get_raw_char(toolframe::stdin);
    toolframe::get_raw_char(toolframe::stdin);
    EXPECT_EQ(finish(), toolframe::EXIT_DONE);
    EXPECT_EQ(write_sizes(0), std::vector<std::size_t>{}) << (terminal ? "terminal" : "file");
  }
}

TEST_F(StreamTest, EndProcessWritesPendingOutputAndKeepsItsStatus) {
  // Standard error refuses its write, and the status passed to end_process must come out unchanged
  // all the same. The text for standard output is still buffered at that point and must be written
  // before the process ends.
  state().writes_before_failure[2] = 0;
  toolframe::put_text("screen\n", toolframe::stdout);
  toolframe::put_text("lost\n", toolframe::stderr);
  EXPECT_EQ(status_of([] { toolframe::end_process(toolframe::EXIT_INFO); }), toolframe::EXIT_INFO);
  EXPECT_EQ(written(1), "screen\r\n");
}

// A flush that fails with less than a block pending fails the stream for
// good, as a failed block write does: nothing more reaches the system.
TEST_F(StreamTest, FailedFlushIsSticky) {
  state().writes_before_failure[1] = 0;
  // Succeeds because the text is only buffered; the refusal can't show before the flush.
  EXPECT_EQ(toolframe::put_text("short\n", toolframe::stdout), 0);
  EXPECT_EQ(toolframe::flush_output(toolframe::stdout), -1);
  EXPECT_TRUE(toolframe::stdout.write_error);
  const std::size_t attempts = state().writes.size();
  EXPECT_EQ(toolframe::put_raw_char('x', toolframe::stdout), -1);
  EXPECT_EQ(toolframe::put_text("abc", toolframe::stdout), -1);
  // The call for a whole run of bytes has to respect the sticky failure just like those for single
  // characters and text.
  EXPECT_EQ(toolframe::put_raw_run(reinterpret_cast<const unsigned char*>("abc"), 3, toolframe::stdout), -1);
  EXPECT_EQ(toolframe::flush_output(toolframe::stdout), -1);
  EXPECT_EQ(state().writes.size(), attempts) << "a failed stream reached the system again";
}

}  // namespace
