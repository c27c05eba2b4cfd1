// The pass over the input lines: each line's columns, straight from the
// stream's buffer wherever a line lies whole in it.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "line_columns.h"
#include "line_reader.h"
#include "low_byte_scan.h"
#include "toolframe/stream.h"

namespace colpluck {

/// Lines the pass gathers before it hands them over.
inline constexpr std::size_t LINE_BATCH = 64;

namespace detail {

// The state of one pass; for_each_line below says what it does.
template <typename Take>
class LinePass {
 public:
  LinePass(char* buffer, int max, toolframe::Stream& stream, Take& take)
      : buffer_(buffer), text_(reinterpret_cast<const unsigned char*>(buffer)), most_(static_cast<std::size_t>(max)),
        stream_(stream), take_(take) {}

  void run() {
    if (input_ended) return;
    for (;;) {
      const auto run = toolframe::input_run(stream_);
      if (run.empty()) {
        // The end of the input, or a failed read that drops the text so far.
        if (stream_.read_error || stored_ == 0) return;
        input_ended = true;
        batch_line(columns(text_, stored_));
        take_batch();
        return;
      }
      if (!pass_run(run.data(), run.size())) return;
    }
  }

 private:
  static constexpr std::size_t NO_NUL = SIZE_MAX;

  // The lines of one run; false when the input ends in it.
  bool pass_run(const unsigned char* bytes, std::size_t size) {
    bytes_ = bytes;
    start_ = 0;
    cut_ = most_ - stored_;
    delivered_ = 0;
    // Texts of at least a window's bytes cannot be cut twice in one window.
    const bool quick = most_ >= SCAN_WINDOW;
    std::size_t window = 0;
    while (window < size) {
      if (quick && stored_ == 0 && first_nul_ == NO_NUL) {
        window = pass_quickly(bytes, size, window);
        if (window == INPUT_ENDED) return false;
        if (window >= size) break;
      }
      // A text carried over from the run before, or a cut in this window.
      std::uint64_t mask = low_bytes(bytes, size, window);
      while (mask != 0) {
        if (!low_byte(next_low_byte(window, mask))) return false;
      }
      window += SCAN_WINDOW;
    }
    cut_up_to(size);
    // The text goes on in the next run.
    take_batch();
    store(bytes + start_, size - start_);
    deliver_to(size);
    return true;
  }

  static constexpr std::size_t INPUT_ENDED = SIZE_MAX;

  static std::size_t next_low_byte(std::size_t window, std::uint64_t& mask) {
    const std::size_t at = window + static_cast<unsigned>(std::countr_zero(mask));
    mask &= mask - 1;
    return at;
  }

  // The common windows, from window on: every text in them starts in this
  // run, holds no NUL so far and ends before its cut, so a line feed only
  // closes a line. The state stays in locals, handed over where the careful
  // way takes over. Returns the first window not passed, or INPUT_ENDED.
  std::size_t pass_quickly(const unsigned char* bytes, std::size_t size, std::size_t window) {
    std::size_t start = start_;
    LineColumns* slot = slot_;
    const auto hand_over = [&] {
      start_ = start;
      slot_ = slot;
      cut_ = start + most_;
    };
    enum Outcome { PASSED, LEFT, ENDED };
    // The lines of one window. At a NUL or a 26 the rest of the window
    // goes the careful way.
    const auto window_lines = [&](std::uint64_t mask) {
      while (mask != 0) {
        const std::size_t at = next_low_byte(window, mask);
        const unsigned char byte = bytes[at];
        if (byte != '\n') [[unlikely]] {
          // A carriage return, a tab: part of the line.
          if (byte != '\0' && byte != toolframe::EOF_MARK) continue;
          hand_over();
          if (!low_byte(at)) return ENDED;
          while (mask != 0) {
            if (!low_byte(next_low_byte(window, mask))) return ENDED;
          }
          return LEFT;
        }
        std::size_t count = at - start;
        if (count > 0 && bytes[at - 1] == '\r') --count;
        *slot++ = {reinterpret_cast<const char*>(bytes + start), static_cast<int>(count)};
        if (slot == batch_ + LINE_BATCH) [[unlikely]] {
          slot_ = slot;
          take_batch();
          slot = slot_;
        }
        start = at + 1;
      }
      return PASSED;
    };
    const auto quick = [&](std::size_t end) { return end <= start + most_; };
    for (; window + SCAN_WINDOW <= size && quick(window + SCAN_WINDOW); window += SCAN_WINDOW) {
      const Outcome outcome = window_lines(ScanWindow::low_bits(bytes + window));
      if (outcome == ENDED) return INPUT_ENDED;
      if (outcome == LEFT) return window + SCAN_WINDOW;
    }
    // The run's last window, shorter than the others.
    if (window < size && window + SCAN_WINDOW > size && quick(window + SCAN_WINDOW)) {
      const Outcome outcome = window_lines(low_bytes(bytes, size, window));
      if (outcome == ENDED) return INPUT_ENDED;
      if (outcome == LEFT) return window + SCAN_WINDOW;
      window += SCAN_WINDOW;
    }
    hand_over();
    return window;
  }

  // The low byte at at, with everything it can mean; false when the input
  // ends there.
  [[gnu::noinline]] bool low_byte(std::size_t at) {
    cut_up_to(at);
    const unsigned char byte = bytes_[at];
    if (byte == '\n') {
      // A carriage return just before, stored for the same text, folds
      // into the line feed, which cut_line_feed then cuts off.
      const unsigned char before = at > start_ ? bytes_[at - 1] : stored_ > 0 ? text_[stored_ - 1] : '\0';
      const std::size_t count = stored_ + (at - start_) - (before == '\r' ? 1 : 0);
      if (stored_ > 0) {
        take_batch();
        store(bytes_ + start_, at - start_);
        batch_line(columns(text_, count));
      } else {
        batch_line(columns(bytes_ + start_, count));
      }
      next_text(at + 1);
    } else if (byte == toolframe::EOF_MARK) {
      // The end of the input: the 26 is taken, not stored.
      take_batch();
      deliver_to(at + 1);
      store(bytes_ + start_, at - start_);
      if (stored_ == 0) return false;
      input_ended = true;
      batch_line(columns(text_, stored_));
      take_batch();
      return false;
    } else if (byte == '\0' && first_nul_ == NO_NUL) {
      first_nul_ = stored_ + (at - start_);
    }
    return true;
  }

  // read_line cuts a text at max bytes before it looks further: every cut
  // up to at, in order.
  void cut_up_to(std::size_t at) {
    while (cut_ <= at) {
      deliver_to(cut_);
      if (stored_ > 0) {
        take_batch();
        store(bytes_ + start_, cut_ - start_);
        batch_line(columns(text_, most_));
      } else {
        batch_line(columns(bytes_ + start_, most_));
      }
      next_text(cut_);
    }
  }

  void next_text(std::size_t at) {
    start_ = at;
    cut_ = at + most_;
    stored_ = 0;
    first_nul_ = NO_NUL;
  }

  LineColumns columns(const unsigned char* text, std::size_t count) const {
    return {reinterpret_cast<const char*>(text), static_cast<int>(std::min(first_nul_, count))};
  }

  void store(const unsigned char* bytes, std::size_t count) {
    if (count > 0) std::memcpy(buffer_ + stored_, bytes, count);
    stored_ += count;
  }

  void deliver_to(std::size_t end) {
    toolframe::skip_input(stream_, end - delivered_);
    delivered_ = end;
  }

  // The lines found and not yet taken. They are all taken before the
  // stream reads again or the pass ends, and before anything is stored
  // into buffer, where one of them may lie.
  [[gnu::noinline]] void take_batch() {
    if (slot_ != batch_) take_(std::span<const LineColumns>(batch_, slot_));
    slot_ = batch_;
  }

  void batch_line(const LineColumns& line) {
    *slot_++ = line;
    if (slot_ == batch_ + LINE_BATCH) take_batch();
  }

  char* const buffer_;
  const unsigned char* const text_;
  const std::size_t most_;
  toolframe::Stream& stream_;
  Take& take_;
  // The current text's bytes that an earlier run left in buffer, and where
  // its first NUL stands, counted from the text's start.
  std::size_t stored_ = 0;
  std::size_t first_nul_ = NO_NUL;
  // The run: the current text's first byte in it, where read_line would
  // cut that text at max bytes, and how much the stream has delivered.
  const unsigned char* bytes_ = nullptr;
  std::size_t start_ = 0;
  std::size_t cut_ = 0;
  std::size_t delivered_ = 0;
  LineColumns batch_[LINE_BATCH];
  LineColumns* slot_ = batch_;
};

}  // namespace detail

/// Calls take with the columns of every text that read_line would return,
/// cut_line_feed applied, in order and some lines at a time (a span of
/// them), with the same reads of stream, until read_line would return
/// nothing; input_ended ends as read_line leaves it. Every line is taken
/// before the stream reads again. A line that lies whole in the stream's
/// buffer stays there and its columns point into it; any other is put
/// together in buffer (room for max + 1 bytes). take must not read the
/// stream.
template <typename Take>
void for_each_line(char* buffer, int max, toolframe::Stream& stream, Take take) {
  detail::LinePass<Take>(buffer, max, stream, take).run();
}

}  // namespace colpluck
