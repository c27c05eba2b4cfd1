// Finding the bytes that end or cut a line, many bytes at a time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "toolframe/stream.h"

// The build chooses the window: SSE2 where the target has it, else (or when
// asked for) the machine-word form that every processor runs.
#if COLPLUCK_SCAN_SSE2
#include "scan_sse2.h"
#else
#include "scan_words.h"
#endif

namespace colpluck {

/// The positions, in order, of the bytes of a run whose value is at most
/// 26. Line feeds, byte 26 and NUL all lie there, so one comparison a byte
/// finds them together; the caller tells them apart and passes over the
/// other control bytes (a carriage return, a tab). The run is looked at a
/// ScanWindow at a time, each window once, however many lines it holds.
class LowBytes {
 public:
  LowBytes(const unsigned char* data, std::size_t size)
      : data_(data), size_(size), last_window_(size > 0 ? (size - 1) / WINDOW * WINDOW : 0),
        last_mask_(last_window_mask()), mask_(last_window_ == 0 ? last_mask_ : ScanWindow::low_bits(data)) {}

  /// The next position, or the run's size when none is left.
  std::size_t next() {
    while (mask_ == 0) {
      if (window_ >= last_window_) return size_;
      window_ += WINDOW;
      mask_ = window_ == last_window_ ? last_mask_ : ScanWindow::low_bits(data_ + window_);
    }
    const std::size_t at = window_ + static_cast<std::size_t>(std::countr_zero(mask_));
    mask_ &= mask_ - 1;
    return at;
  }

 private:
  static constexpr std::size_t WINDOW = ScanWindow::BYTES;

  // The last window, which the run may end before its WINDOW bytes: read
  // as the bytes that end the run, the ones before it shifted out, when the
  // run is that long, else byte by byte.
  std::uint64_t last_window_mask() const {
    if (size_ >= WINDOW) {
      return ScanWindow::low_bits(data_ + size_ - WINDOW) >> (last_window_ + WINDOW - size_);
    }
    std::uint64_t mask = 0;
    for (std::size_t at = 0; at < size_; ++at) {
      if (data_[at] <= toolframe::EOF_MARK) mask |= std::uint64_t{1} << at;
    }
    return mask;
  }

  const unsigned char* data_;
  std::size_t size_;
  std::size_t last_window_;
  std::uint64_t last_mask_;
  std::size_t window_ = 0;
  std::uint64_t mask_;
};

}  // namespace colpluck
