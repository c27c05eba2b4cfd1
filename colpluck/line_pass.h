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
        end_input();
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
    // With max at least a window's bytes, a text begun in a window is
    // never cut in that window.
    const bool quick = most_ >= SCAN_WINDOW;
    const auto quick_from = [&](std::size_t window) {
      return quick && stored_ == 0 && first_nul_ == NO_NUL && cut_ >= window + SCAN_WINDOW;
    };
    Scan scan{0, low_bytes(bytes, size, 0)};
    for (;;) {
      // A text carried over from the run before, a NUL or a cut in this
      // window: the careful way, until the quick one can take over.
      while (scan.mask != 0 && !quick_from(scan.window)) {
        if (!low_byte(next_low_byte(scan.window, scan.mask))) return false;
      }
      if (quick_from(scan.window)) {
        // A text that starts in a run no longer than max is never cut in it.
        std::size_t at = 0;
        const Stop stop = most_ >= size ? pass_quickly<false>(bytes, size, scan, at)
                                        : pass_quickly<true>(bytes, size, scan, at);
        if (stop == STOP_BYTE) {
          if (!low_byte(at)) return false;
          continue;
        }
        if (stop == STOP_FULL) {
          take_batch();
          continue;
        }
      } else {
        scan.window += SCAN_WINDOW;
      }
      if (scan.window >= size) break;
      scan.mask = low_bytes(bytes, size, scan.window);
    }
    cut_up_to(size);
    // The text goes on in the next run.
    take_batch();
    store(bytes + start_, size - start_);
    deliver_to(size);
    return true;
  }

  // Where the scan of a run stands: the window looked at, and its low
  // bytes not yet taken.
  struct Scan {
    std::size_t window;
    std::uint64_t mask;
  };

  enum Stop {
    // No window left for the quick way: scan.window is the next one, not
    // yet looked at.
    STOP_WINDOWS,
    // A NUL or a 26, taken from scan.mask, for the careful way.
    STOP_BYTE,
    // The batch is full.
    STOP_FULL,
  };

  static std::size_t next_low_byte(std::size_t window, std::uint64_t& mask) {
    const std::size_t at = window + static_cast<unsigned>(std::countr_zero(mask));
    mask &= mask - 1;
    return at;
  }

  // The common windows, from where scan stands: every text in them starts
  // in this run, holds no NUL so far and ends before its cut, so a line
  // feed only closes a line and nothing else needs doing. The state stays
  // in locals, and nothing is called, until the loop stops and hands it
  // over; at is then a stopping byte's place. CUTS tells whether a text
  // that starts in this run may be cut in it.
  template <bool CUTS>
  Stop pass_quickly(const unsigned char* bytes, std::size_t size, Scan& scan, std::size_t& at) {
    std::size_t start = start_;
    LineColumns* slot = slot_;
    std::size_t window = scan.window;
    std::uint64_t mask = scan.mask;
    const auto stop = [&](Stop reason) {
      start_ = start;
      slot_ = slot;
      cut_ = start + most_;
      scan = {window, mask};
      return reason;
    };
    // The lines of the window looked at; false when they stop the loop.
    Stop reason = STOP_WINDOWS;
    const auto window_lines = [&] {
      while (mask != 0) {
        const std::size_t low = next_low_byte(window, mask);
        const unsigned char byte = bytes[low];
        if (byte != '\n') [[unlikely]] {
          // A carriage return, a tab: part of the line.
          if (byte != '\0' && byte != toolframe::EOF_MARK) continue;
          at = low;
          reason = STOP_BYTE;
          return false;
        }
        std::size_t count = low - start;
        if (count > 0 && bytes[low - 1] == '\r') --count;
        *slot++ = {reinterpret_cast<const char*>(bytes + start), static_cast<int>(count)};
        start = low + 1;
        if (slot == batch_ + LINE_BATCH) [[unlikely]] {
          reason = STOP_FULL;
          return false;
        }
      }
      return true;
    };
    const auto quick = [&] { return !CUTS || window + SCAN_WINDOW <= start + most_; };
    // The window begun, the whole windows after it, then the run's last,
    // shorter window.
    if (!window_lines()) return stop(reason);
    for (window += SCAN_WINDOW; window + SCAN_WINDOW <= size && quick(); window += SCAN_WINDOW) {
      mask = ScanWindow::low_bits(bytes + window);
      if (!window_lines()) return stop(reason);
    }
    if (window < size && quick()) {
      mask = low_bytes(bytes, size, window);
      if (!window_lines()) return stop(reason);
      window += SCAN_WINDOW;
    }
    return stop(STOP_WINDOWS);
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
      end_text(at, stored_ + (at - start_) - (before == '\r' ? 1 : 0));
      next_text(at + 1);
    } else if (byte == toolframe::EOF_MARK) {
      // The end of the input: the 26 is taken, not stored.
      take_batch();
      deliver_to(at + 1);
      store(bytes_ + start_, at - start_);
      if (stored_ > 0) end_input();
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
      end_text(cut_, most_);
      next_text(cut_);
    }
  }

  // The current text ends before end in the run, count bytes of it taken:
  // into the batch, put together in buffer first when an earlier run
  // began it.
  void end_text(std::size_t end, std::size_t count) {
    if (stored_ > 0) {
      take_batch();
      store(bytes_ + start_, end - start_);
      batch_line(columns(text_, count));
    } else {
      batch_line(columns(bytes_ + start_, count));
    }
  }

  // The input ends with the text stored in buffer, which goes last.
  void end_input() {
    input_ended = true;
    batch_line(columns(text_, stored_));
    take_batch();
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
  void take_batch() {
    if (slot_ != batch_) take_lines();
  }

  [[gnu::noinline]] void take_lines() {
    take_(std::span<const LineColumns>(batch_, slot_));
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
