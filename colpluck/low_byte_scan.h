// Finding the bytes that end or cut a line, many bytes at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "toolframe/stream.h"

namespace colpluck {

/// How many bytes one look of LowBytes covers.
inline constexpr std::size_t SCAN_WINDOW = 64;

/// One bit for each of the SCAN_WINDOW bytes at data whose value is at most
/// 26.
inline std::uint64_t low_mask(const unsigned char* data) {
#if defined(__SSE2__)
  // A byte is at most 26 when taking 26 from it, stopping at 0, leaves 0.
  const __m128i ceiling = _mm_set1_epi8(static_cast<char>(toolframe::EOF_MARK));
  const auto sixteen = [&](std::size_t offset) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + offset));
    const __m128i over = _mm_subs_epu8(bytes, ceiling);
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128()))));
  };
  return sixteen(0) | sixteen(16) << 16 | sixteen(32) << 32 | sixteen(48) << 48;
#else
  std::uint64_t mask = 0;
  for (std::size_t at = 0; at < SCAN_WINDOW; ++at) {
    if (data[at] <= toolframe::EOF_MARK) mask |= std::uint64_t{1} << at;
  }
  return mask;
#endif
}

/// The positions, in order, of the bytes of a run whose value is at most
/// 26. Line feeds, byte 26 and NUL all lie there, so one comparison a byte
/// finds them together; the caller tells them apart and passes over the
/// other control bytes (a carriage return, a tab). The run is looked at
/// SCAN_WINDOW bytes at a time, each window once, however many lines it
/// holds.
class LowBytes {
 public:
  LowBytes(const unsigned char* data, std::size_t size)
      : data_(data), size_(size), last_window_(size > 0 ? (size - 1) / SCAN_WINDOW * SCAN_WINDOW : 0),
        last_mask_(last_window_mask()), mask_(last_window_ == 0 ? last_mask_ : low_mask(data)) {}

  /// The next position, or the run's size when none is left.
  std::size_t next() {
    while (mask_ == 0) {
      if (window_ >= last_window_) return size_;
      window_ += SCAN_WINDOW;
      mask_ = window_ == last_window_ ? last_mask_ : low_mask(data_ + window_);
    }
    const std::size_t at = window_ + static_cast<std::size_t>(__builtin_ctzll(mask_));
    mask_ &= mask_ - 1;
    return at;
  }

 private:
  // The last window, which the run may end before its SCAN_WINDOW bytes:
  // read as the bytes that end the run, the ones before it shifted out,
  // when the run is that long, else byte by byte.
  std::uint64_t last_window_mask() const {
    if (size_ >= SCAN_WINDOW) return low_mask(data_ + size_ - SCAN_WINDOW) >> (last_window_ + SCAN_WINDOW - size_);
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
