// The three standard streams: byte access, CR LF line breaks, and sticky
// failure states.
//
// The tools never test a single write. A stream remembers its first failure
// for good, and finish_run reports it once, at the end of the run.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <span>

// The frame's streams are named stdin, stdout and stderr, as the tools have
// always called them. Some C libraries make those names macros (MinGW-w64's
// <stdio.h> and <wchar.h>, which the C++ headers pull in); every file that
// uses the streams comes through here, so the C library's header is read
// first and its macros are dropped in this one place. glibc's own are
// no-ops, so dropping them changes nothing there.
#undef stdin
#undef stdout
#undef stderr

namespace toolframe {

/// Bytes a non-terminal stream hands to or takes from the system at a time.
inline constexpr std::size_t STREAM_BLOCK_SIZE = 1024;
/// The most bytes one read of a terminal asks for.
inline constexpr std::size_t CONSOLE_LINE_SIZE = 260;
/// Byte 26: delivered like any other byte; both tools stop reading at it.
inline constexpr int EOF_MARK = 26;

/// Which way a stream's bytes go; fixed where the stream is defined.
enum StreamDirection {
  STREAM_INPUT,
  STREAM_OUTPUT,
};

/// One standard stream, either read or written, never both.
struct Stream {
  int handle;
  StreamDirection direction;
  /// The handle is a terminal: no block, every byte written is its own write.
  bool console = false;
  /// A read returned no bytes; cleared only by rewind_input.
  bool end_of_input = false;
  /// A read failed; never cleared.
  bool read_error = false;
  /// A write failed or fell short; never cleared.
  bool write_error = false;

  // Buffer state, reached only through the operations below. Output keeps
  // [block, next) pending and may fill up to limit; input delivers
  // [next, limit). next == limit sends every call to the slow path, which
  // also obtains the block at first use.
  bool buffer_settled = false;
  /// The stream's own STREAM_BLOCK_SIZE bytes; nullptr on a terminal or when
  /// no memory was left for them.
  unsigned char* block = nullptr;
  unsigned char* next = nullptr;
  unsigned char* limit = nullptr;
  /// What input without a block reads into: a typed line, or one byte.
  unsigned char line[CONSOLE_LINE_SIZE] = {};
};

extern Stream stdin;
extern Stream stdout;
extern Stream stderr;

namespace detail {
int put_raw_char_slow(unsigned char byte, Stream& stream);
int put_raw_run_slow(const unsigned char* data, std::size_t size, Stream& stream);
int get_raw_char_slow(Stream& stream);
void refill_input(Stream& stream);

// Copies size bytes between two areas that do not overlap. The short runs
// a tool writes most (a line, a column or two, a line break) go as
// fixed-size copies from both ends, without a library call.
inline void copy_run(unsigned char* to, const unsigned char* from, std::size_t size) {
  const auto copy16 = [&](std::size_t at) { std::memcpy(to + at, from + at, 16); };
  // 16 to 128 bytes (for fewer the difference wraps round to a huge one).
  if (size - 16 <= 128 - 16) {
    copy16(0);
    copy16(size - 16);
    if (size > 32) {
      copy16(16);
      copy16(size - 32);
    }
    if (size > 64) {
      copy16(32);
      copy16(48);
      copy16(size - 64);
      copy16(size - 48);
    }
  } else if (size < 4) {
    if (size >= 2) {
      // A line break (CR LF) lands here.
      std::memcpy(to, from, 2);
      std::memcpy(to + size - 2, from + size - 2, 2);
    } else if (size == 1) {
      *to = *from;
    }
  } else if (size < 16) {
    const std::size_t half = size >= 8 ? 8 : 4;
    std::memcpy(to, from, half);
    std::memcpy(to + size - half, from + size - half, half);
  } else {
    std::memcpy(to, from, size);
  }
}
}  // namespace detail

/// Writes the low 8 bits of c unchanged. Returns the byte (0 to 255), or -1
/// when the stream has failed or fails now.
inline int put_raw_char(int c, Stream& stream) {
  const auto byte = static_cast<unsigned char>(c);
  if (stream.next != stream.limit) [[likely]] {
    *stream.next++ = byte;
    return byte;
  }
  return detail::put_raw_char_slow(byte, stream);
}

/// As put_raw_char, but a line feed goes out as carriage return + line feed;
/// when the carriage return fails, the line feed is not written.
inline int put_text_char(int c, Stream& stream) {
  if (static_cast<unsigned char>(c) == '\n' && put_raw_char('\r', stream) < 0) return -1;
  return put_raw_char(c, stream);
}

/// put_raw_char for each of size bytes, copying whole runs into the block:
/// the system sees the same writes as byte by byte. Returns 0, or -1 once a
/// byte fails; the bytes after it are then dropped, as the failure would
/// drop them anyway.
inline int put_raw_run(const unsigned char* data, std::size_t size, Stream& stream) {
  if (size <= static_cast<std::size_t>(stream.limit - stream.next)) [[likely]] {
    detail::copy_run(stream.next, data, size);
    stream.next += size;
    return 0;
  }
  return detail::put_raw_run_slow(data, size, stream);
}

/// put_raw_run for a stretch of writes to one stream, with the stream's
/// place held in the writer: copying bytes into the block can then never
/// make the compiler fetch the place again. Nothing else may write the
/// stream while a writer for it lives; it hands the place back at its end.
class RunWriter {
 public:
  explicit RunWriter(Stream& stream) : stream_(stream), next_(stream.next), limit_(stream.limit) {}
  RunWriter(const RunWriter&) = delete;
  RunWriter& operator=(const RunWriter&) = delete;
  ~RunWriter() { stream_.next = next_; }

  /// As put_raw_run.
  int put(const unsigned char* data, std::size_t size) {
    if (size <= room()) [[likely]] {
      detail::copy_run(next_, data, size);
      next_ += size;
      return 0;
    }
    return put_slow(data, size);
  }

  /// As put for first, then for second, with one look at the room left
  /// for both.
  int put_pair(const unsigned char* first, std::size_t first_size, const unsigned char* second,
               std::size_t second_size) {
    if (first_size + second_size <= room()) [[likely]] {
      detail::copy_run(next_, first, first_size);
      detail::copy_run(next_ + first_size, second, second_size);
      next_ += first_size + second_size;
      return 0;
    }
    if (put(first, first_size) < 0) return -1;
    return put(second, second_size);
  }

  /// As put_pair, for a second piece of at most SHORT_PIECE bytes whose
  /// source has SHORT_PIECE bytes to read: where the room allows, the
  /// whole SHORT_PIECE goes into the block in one copy. The bytes past the
  /// piece lie beyond the stream's place, so the next bytes overwrite them
  /// before any write hands them to the system.
  int put_pair_short(const unsigned char* first, std::size_t first_size, const unsigned char* second,
                     std::size_t second_size) {
    if (first_size + SHORT_PIECE <= room()) [[likely]] {
      detail::copy_run(next_, first, first_size);
      std::memcpy(next_ + first_size, second, SHORT_PIECE);
      next_ += first_size + second_size;
      return 0;
    }
    return put_pair(first, first_size, second, second_size);
  }

  static constexpr std::size_t SHORT_PIECE = 16;

 private:
  std::size_t room() const { return static_cast<std::size_t>(limit_ - next_); }

  int put_slow(const unsigned char* data, std::size_t size) {
    stream_.next = next_;
    const int result = detail::put_raw_run_slow(data, size, stream_);
    next_ = stream_.next;
    limit_ = stream_.limit;
    return result;
  }

  Stream& stream_;
  unsigned char* next_;
  unsigned char* limit_;
};

/// put_text_char for each of size characters, the runs between line feeds
/// through put_raw_run. Returns 0, or -1 at the first character that fails.
int put_text_run(const char* text, std::size_t size, Stream& stream);

/// put_text_char for each character of text. Returns 0, or -1 at the first
/// character that fails.
int put_text(const char* text, Stream& stream);

/// The next byte (0 to 255), or -1 at the end of input or after a failed read.
inline int get_raw_char(Stream& stream) {
  if (stream.next != stream.limit) return *stream.next++;
  return detail::get_raw_char_slow(stream);
}

/// The input bytes taken from the system and not yet delivered, reading
/// the next ones first when none are left, exactly when get_raw_char would
/// read (and setting end_of_input or read_error as it would). Empty at the
/// end of input or after a failed read. Looking takes nothing from the
/// stream; skip_input delivers the bytes.
inline std::span<const unsigned char> input_run(Stream& stream) {
  if (stream.next == stream.limit) detail::refill_input(stream);
  return {stream.next, stream.limit};
}

/// Delivers the first count bytes of input_run, as count calls of
/// get_raw_char would.
inline void skip_input(Stream& stream, std::size_t count) { stream.next += count; }

/// Hands pending output to the system in one write. Returns 0, or -1 when
/// the stream had failed or this write fails.
int flush_output(Stream& stream);

/// Flushes as flush_output does, closes the handle and releases the block.
/// Nothing is reported.
void close_stream(Stream& stream);

/// Settles once, at process start, which standard streams are terminals.
void settle_consoles();

/// True when standard input is a terminal.
bool input_is_console();

/// Clears standard input's end_of_input, drops its buffered input and moves
/// it to its first byte. Returns 0, or -1 when the system refuses to move it
/// (a pipe); read_error stays as it was.
int rewind_input();

}  // namespace toolframe
