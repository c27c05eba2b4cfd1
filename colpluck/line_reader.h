// Standard input as lines: CR LF folded to LF, long lines in pieces, byte 26
// ending the input.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>

#include "low_byte_scan.h"
#include "toolframe/stream.h"

namespace colpluck {

/// The most bytes of a line handed over at once; COLPLUCK's buffer holds
/// MAX_LINE + 1 bytes.
inline constexpr int MAX_LINE = 30001;

/// Set once the last line, one no line feed ended, has been returned; from
/// then on read_line returns nothing. One flag for the whole process.
extern bool input_ended;

/// Stores the next line of stream, or its next max bytes, in buffer (room
/// for max + 1 bytes) followed by a NUL, and returns buffer. A text ends
/// with its line feed when one ended the line, a carriage return directly
/// before it folded away. Returns nullptr at the end of the input, at byte
/// 26, or after a failed read, which drops the bytes of the line read so
/// far. Takes no byte from the stream that it does not store, but for the
/// 26 that ends the input.
char* read_line(char* buffer, int max, toolframe::Stream& stream);

/// Cuts the line feed that ends a text of read_line off (a NUL takes its
/// place) and returns the line's length: its bytes before the first NUL.
int cut_line_feed(char* line);

/// A line as the extraction sees it: the bytes of its columns, from 1 to
/// length.
struct LineColumns {
  const char* bytes;
  int length;
};

namespace detail {
/// for_each_line's line on from its first stored bytes of the line, already in
/// buffer and none of them a line feed or 26; the first NUL among them
/// stands at first_nul (or none does, when it is stored or more).
std::optional<LineColumns> finish_line_columns(char* buffer, std::size_t stored, std::size_t first_nul, int max,
                                               toolframe::Stream& stream);
}  // namespace detail

/// The pass over the input: calls take with the columns of every line, or
/// piece of one, that read_line and then cut_line_feed would give, in order
/// and with the same reads, until read_line would return nothing. A line
/// that lies whole in the stream's buffer is left there, and its columns
/// point into it while take runs; any other goes through buffer (room for
/// max + 1 bytes). take must not read the stream.
template <typename Take>
void for_each_line(char* buffer, int max, toolframe::Stream& stream, Take take) {
  const auto most = static_cast<std::size_t>(max);
  while (!input_ended) {
    const auto run = toolframe::input_run(stream);
    const unsigned char* const bytes = run.data();
    const std::size_t size = run.size();
    std::size_t start = 0;
    std::size_t first_nul = size;
    LowBytes low(bytes, size);
    std::size_t at = low.next();
    for (; at < size && at - start < most && bytes[at] != toolframe::EOF_MARK; at = low.next()) {
      if (bytes[at] == '\0') first_nul = std::min(first_nul, at);
      if (bytes[at] != '\n') continue;
      // The whole line, its line feed within max, is buffered: read_line
      // would store it as it stands, a carriage return before the line
      // feed folded away, and cut_line_feed would end it at its first NUL.
      toolframe::skip_input(stream, at + 1 - start);
      const std::size_t end = at > start && bytes[at - 1] == '\r' ? at - 1 : at;
      take(LineColumns{reinterpret_cast<const char*>(bytes + start), static_cast<int>(std::min(first_nul, end) - start)});
      start = at + 1;
      first_nul = size;
    }
    // The next line's bytes up to the end of the buffered ones, to max or
    // to a 26 are stored as read_line stores them; the rest is read its way.
    const std::size_t stored = std::min(at, start + most) - start;
    if (stored > 0) std::memcpy(buffer, bytes + start, stored);
    toolframe::skip_input(stream, stored);
    const auto columns = detail::finish_line_columns(buffer, stored, std::min(first_nul - start, stored), max, stream);
    if (!columns) return;
    take(*columns);
  }
}

}  // namespace colpluck
