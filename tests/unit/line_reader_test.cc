// The line reader over real files, pipes and a socket, through the frame's
// own streams.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "colpluck/line_reader.h"
#include "toolframe/stream.h"

namespace {

// Fills the unused part of the buffer, so the bytes a call stored can be told
// from the rest even when they hold NULs. Inputs never hold it.
constexpr char UNUSED = 'Z';

enum class Source { File, Pipe };

// A handle that reads bytes: a temporary file, or a pipe fed by a thread.
class InputHandle {
 public:
  // Leaves fd_ at the first byte of the input. The pipe is filled from a thread because a write to
  // a full pipe blocks, and the test that would empty it runs on this thread.
  InputHandle(Source source, const std::string& bytes) {
    if (source == Source::File) {
      // mkstemp writes the chosen name over the X's, so the path has to be a writable array. The
      // name can be removed at once, because the file lives on as long as its descriptor is open.
      char path[] = "/tmp/line-reader-XXXXXX";
      fd_ = ::mkstemp(path);
      ::unlink(path);
      write_all(fd_, bytes);
      ::lseek(fd_, 0, SEEK_SET);
    } else {
      int ends[2];
      EXPECT_EQ(::pipe(ends), 0);
      fd_ = ends[0];
      // The thread holds its own copy of bytes, since the constructor's argument may be gone
      // before the last write. It closes the writing end when done: without that the reader would
      // wait for more instead of seeing the end of input.
      writer_ = std::thread([writer = ends[1], bytes] {
        write_all(writer, bytes);
        ::close(writer);
      });
    }
  }
  ~InputHandle() {
    // Only the pipe source starts a thread, and joining a std::thread that holds none throws.
    if (writer_.joinable()) writer_.join();
  }
  int fd() const { return fd_; }

  static void write_all(int fd, const std::string& bytes) {
    // write may take fewer bytes than asked, so the loop goes on from where the last one stopped.
    // A failure or a count of 0 ends it quietly, and the reader then sees a shorter input.
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (count <= 0) return;
      done += static_cast<std::size_t>(count);
    }
  }

 private:
  int fd_ = -1;
  std::thread writer_;
};

class LineReaderTest : public ::testing::TestWithParam<Source> {
 protected:
  // input_ended belongs to the line reader's namespace and not to a stream, so a value left by one
  // test would still be there for the next one's fresh stream.
  void SetUp() override { colpluck::input_ended = false; }
  void TearDown() override { colpluck::input_ended = false; }
};

struct Reading {
  std::vector<std::string> texts;
  bool overran = false;
};

// One call: the stored bytes, or nullopt when the call returned nothing.
std::optional<std::string> read_one(std::vector<char>& buffer, int max, toolframe::Stream& stream) {
  // Refilled before each call, so that bytes left from a longer earlier line can't pass for stored
  // ones.
  std::fill(buffer.begin(), buffer.end(), UNUSED);
  const char* text = colpluck::read_line(buffer.data(), max, stream);
  // A call may store max bytes and a NUL, which makes max + 1. The buffer must hold at least max +
  // 2, and this byte beyond the NUL is the guard.
  EXPECT_EQ(buffer[max + 1], UNUSED) << "wrote past max + 1 bytes";
  if (text == nullptr) return std::nullopt;
  EXPECT_EQ(text, buffer.data());
  // Finds the end of the stored bytes by the filler and not by the first NUL, so a line that holds
  // NULs is measured whole. For "a\0b\n" the call stores five bytes, end stops at 5, and the four
  // before the closing NUL are returned.
  std::size_t end = 0;
  while (end <= static_cast<std::size_t>(max) && buffer[end] != UNUSED) ++end;
  EXPECT_GT(end, 0u);
  EXPECT_EQ(buffer[end - 1], '\0') << "the stored bytes end with a NUL";
  return std::string(buffer.data(), end - 1);
}

// Every text the reader returns for bytes, up to the first call that
// returns nothing.
std::vector<std::string> read_all(Source source, const std::string& bytes, int max) {
  // A filler byte in the input would make read_one stop short and report a cut text.
  EXPECT_EQ(bytes.find(UNUSED), std::string::npos);
  InputHandle input(source, bytes);
  toolframe::Stream stream{input.fd(), toolframe::STREAM_INPUT};
  // max bytes, the closing NUL and the guard byte that read_one checks.
  std::vector<char> buffer(static_cast<std::size_t>(max) + 2);
  std::vector<std::string> texts;
  while (const auto text = read_one(buffer, max, stream)) texts.push_back(*text);
  toolframe::close_stream(stream);
  return texts;
}

struct Case {
  const char* why;
  std::string input;
  std::vector<std::string> texts;
  int max = colpluck::MAX_LINE;
};

std::string run_of(std::size_t count, char byte = 'a') { return std::string(count, byte); }

TEST_P(LineReaderTest, ReturnsTheLinesAsTheyStand) {
  // The long cases turn on two sizes. With 1023 letters the CR is byte 1024, the last of a block,
  // and its LF comes with the next read. MAX_LINE is 30001: 30000 letters and a CR fill a piece,
  // so the CR is returned before the LF behind it is seen, while 29999 letters with CR LF still
  // fold into one piece.
  const std::vector<Case> cases{
      {"empty input", "", {}},
      {"two lines", "ab\ncd\n", {"ab\n", "cd\n"}},
      {"CR LF folds to LF", "ab\r\n", {"ab\n"}},
      {"a lone CR stays", "a\rb\n", {"a\rb\n"}},
      {"only the CR next to the LF folds", "\r\r\n", {"\r\n"}},
      {"an unterminated last line", "ab\ncd", {"ab\n", "cd"}},
      {"a CR ending the input stays", "cd\r", {"cd\r"}},
      {"byte 26 ends the input inside a line", "ab\x1a" "cd\n", {"ab"}},
      {"byte 26 at the start of a line", "ab\n\x1a" "cd\n", {"ab\n"}},
      {"byte 26 first", "\x1a" "ab\n", {}},
      {"a NUL is stored like any byte", std::string("a\0b\n", 4), {std::string("a\0b\n", 4)}},
      {"bytes 1 to 255 pass", "\x01\x7f\x80\xfe\xff\n", {"\x01\x7f\x80\xfe\xff\n"}},
      {"CR LF across a block boundary", run_of(1023) + "\r\nb\n", {run_of(1023) + "\n", "b\n"}},
      {"one past the limit", run_of(30002) + "\n", {run_of(30001), "a\n"}},
      {"exactly the limit", run_of(30001) + "\n", {run_of(30001), "\n"}},
      {"a CR that ends a full piece stays", run_of(30000) + "\r\n", {run_of(30000) + "\r", "\n"}},
      {"a CR LF just within the limit", run_of(29999) + "\r\n", {run_of(29999) + "\n"}},
      {"an unterminated line in pieces", run_of(60005), {run_of(30001), run_of(30001), "aaa"}},
      {"pieces of one byte", "ab\n", {"a", "b", "\n"}, 1},
      {"a lone CR piece stays", "\r\n", {"\r", "\n"}, 1},
  };
  for (const Case& expected : cases) {
    EXPECT_EQ(read_all(GetParam(), expected.input, expected.max), expected.texts) << expected.why;
    // SetUp runs once for the whole table, so a case that ends in an unterminated line would
    // otherwise hand its flag to the next one.
    colpluck::input_ended = false;
  }
}

TEST_P(LineReaderTest, TakesNoByteBeyondWhatItReturns) {
  // The literal is split after \x1a because e and f are hexadecimal digits and would be read as
  // part of the escape.
  InputHandle input(GetParam(), "abcd\x1a" "efg\n");
  toolframe::Stream stream{input.fd(), toolframe::STREAM_INPUT};
  // Room for max = 3: three bytes, the NUL and the guard. The get_raw_char calls below read from
  // the same stream, so they show exactly where each read_line stopped.
  std::vector<char> buffer(5);
  EXPECT_EQ(read_one(buffer, 3, stream), "abc");
  EXPECT_EQ(toolframe::get_raw_char(stream), 'd') << "the byte after a full piece is left";
  EXPECT_EQ(read_one(buffer, 3, stream), std::nullopt);
  EXPECT_FALSE(colpluck::input_ended) << "byte 26 at the start of a line";
  EXPECT_EQ(toolframe::get_raw_char(stream), 'e') << "the byte after 26 is left";
  toolframe::close_stream(stream);
}

TEST_P(LineReaderTest, NothingMoreAfterTheUnterminatedLastLine) {
  InputHandle input(GetParam(), "x\ny");
  toolframe::Stream stream{input.fd(), toolframe::STREAM_INPUT};
  std::vector<char> buffer(colpluck::MAX_LINE + 2);
  EXPECT_EQ(read_one(buffer, colpluck::MAX_LINE, stream), "x\n");
  EXPECT_FALSE(colpluck::input_ended);
  EXPECT_EQ(read_one(buffer, colpluck::MAX_LINE, stream), "y");
  EXPECT_TRUE(colpluck::input_ended);
  // The 'q' makes sure that the NUL found below was stored by this call. read_line is called
  // directly because read_one doesn't look at the buffer when nothing is returned.
  buffer[0] = 'q';
  EXPECT_EQ(colpluck::read_line(buffer.data(), colpluck::MAX_LINE, stream), nullptr);
  EXPECT_EQ(buffer[0], '\0') << "an empty text is left in the buffer";
  toolframe::close_stream(stream);
}

INSTANTIATE_TEST_SUITE_P(Sources, LineReaderTest, ::testing::Values(Source::File, Source::Pipe),
                         [](const auto& info) { return info.param == Source::File ? "File" : "Pipe"; });

// A socket whose reads time out: the read fails in the middle of a line.
TEST(LineReaderFailure, AFailedReadDropsThePartialLine) {
  // These tests don't use the fixture, so they clear the flag themselves.
  colpluck::input_ended = false;
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  // 0 seconds and 50,000 microseconds. ends[1] stays open until the test is over, so a read with
  // nothing to deliver times out as an error and isn't taken for the end of input.
  const timeval timeout{0, 50'000};
  ASSERT_EQ(::setsockopt(ends[0], SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout), 0);
  InputHandle::write_all(ends[1], "first\nsecond, cut short");

  toolframe::Stream stream{ends[0], toolframe::STREAM_INPUT};
  std::vector<char> buffer(colpluck::MAX_LINE + 2);
  EXPECT_EQ(read_one(buffer, colpluck::MAX_LINE, stream), "first\n");
  // The bytes of "second, cut short" have arrived, but the line needs another read and that one
  // fails. The partial text is dropped, whereas at a true end of input it would be returned as the
  // last line.
  EXPECT_EQ(read_one(buffer, colpluck::MAX_LINE, stream), std::nullopt);
  EXPECT_TRUE(stream.read_error);
  EXPECT_FALSE(colpluck::input_ended);
  toolframe::close_stream(stream);
  ::close(ends[1]);
}

TEST(LineReaderFailure, AnUnreadableHandleGivesNothing) {
  colpluck::input_ended = false;
  // A directory can be opened for reading, but read on it fails. read_error is what tells this
  // from an empty input, which gives nothing as well.
  toolframe::Stream stream{::open("/", O_RDONLY | O_DIRECTORY), toolframe::STREAM_INPUT};
  std::vector<char> buffer(colpluck::MAX_LINE + 2);
  EXPECT_EQ(read_one(buffer, colpluck::MAX_LINE, stream), std::nullopt);
  EXPECT_TRUE(stream.read_error);
  toolframe::close_stream(stream);
}

}  // namespace
