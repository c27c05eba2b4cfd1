// The pass over the input lines: each line's columns, straight from the
// stream's buffer wherever a line lies whole in it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "line_reader.h"
#include "low_byte_scan.h"
#include "toolframe/stream.h"

namespace colpluck {

/// A line as the extraction sees it: the bytes of its columns, from 1 to
/// length.
struct LineColumns {
  const char* bytes;
  int length;
};

/// Calls take with the columns of every text that read_line would return,
/// cut_line_feed applied, in order, with the same reads of stream, until
/// read_line would return nothing; input_ended ends as read_line leaves
/// it. A line that lies whole in the stream's buffer stays there and its
/// columns point into it; any other is put together in buffer (room for
/// max + 1 bytes). take must not read the stream.
template <typename Take>
void for_each_line(char* buffer, int max, toolframe::Stream& stream, Take take) {
  constexpr std::size_t NO_NUL = SIZE_MAX;
  const auto most = static_cast<std::size_t>(max);
  if (input_ended) return;
  // The current text's bytes that an earlier run left in buffer, and where
  // its first NUL stands, counted from the text's start.
  std::size_t stored = 0;
  std::size_t first_nul = NO_NUL;
  const auto columns = [&](const unsigned char* text, std::size_t count) {
    return LineColumns{reinterpret_cast<const char*>(text), static_cast<int>(std::min(first_nul, count))};
  };
  const auto store = [&](const unsigned char* bytes, std::size_t count) {
    if (count > 0) std::memcpy(buffer + stored, bytes, count);
    stored += count;
  };
  const auto* const text = reinterpret_cast<const unsigned char*>(buffer);

  for (;;) {
    const auto run = toolframe::input_run(stream);
    if (run.empty()) {
      // The end of the input, or a failed read that drops the text so far.
      if (stream.read_error || stored == 0) return;
      input_ended = true;
      take(columns(text, stored));
      return;
    }
    const unsigned char* const bytes = run.data();
    const std::size_t size = run.size();
    // The current text's first byte in the run, where read_line would cut
    // it at max bytes, and how much of the run the stream has delivered.
    std::size_t start = 0;
    std::size_t cut = most - stored;
    std::size_t delivered = 0;
    const auto deliver_to = [&](std::size_t end) {
      toolframe::skip_input(stream, end - delivered);
      delivered = end;
    };
    const auto next_text = [&](std::size_t at) {
      start = at;
      cut = at + most;
      stored = 0;
      first_nul = NO_NUL;
    };
    LowBytes low(bytes, size);
    std::size_t at = low.next();
    for (;;) {
      if (cut <= at) [[unlikely]] {
        // read_line cuts the text at max bytes before it looks further.
        deliver_to(cut);
        if (stored == 0) {
          take(columns(bytes + start, most));
        } else {
          store(bytes + start, cut - start);
          take(columns(text, most));
        }
        next_text(cut);
        continue;
      }
      if (at == size) [[unlikely]] {
        // The text goes on in the next run.
        store(bytes + start, size - start);
        deliver_to(size);
        break;
      }
      const unsigned char byte = bytes[at];
      if (byte == '\n') [[likely]] {
        // A carriage return just before, stored for the same text, folds
        // into the line feed, which cut_line_feed then cuts off.
        const unsigned char before = at > start ? bytes[at - 1] : stored > 0 ? text[stored - 1] : '\0';
        const std::size_t count = stored + (at - start) - (before == '\r' ? 1 : 0);
        if (stored == 0) [[likely]] {
          take(columns(bytes + start, count));
        } else {
          store(bytes + start, at - start);
          take(columns(text, count));
        }
        next_text(at + 1);
      } else if (byte == toolframe::EOF_MARK) {
        // The end of the input: the 26 is taken, not stored.
        deliver_to(at + 1);
        store(bytes + start, at - start);
        if (stored == 0) return;
        input_ended = true;
        take(columns(text, stored));
        return;
      } else if (byte == '\0' && first_nul == NO_NUL) {
        first_nul = stored + (at - start);
      }
      at = low.next();
    }
  }
}

}  // namespace colpluck
