// The scan's window on processors with SSE2: 64 bytes, one bit a byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <emmintrin.h>

#include "toolframe/stream.h"

namespace colpluck {

struct ScanWindow {
  /// Bytes one look covers.
  static constexpr std::size_t BYTES = 64;
  /// Bit i set when byte i at data is at most 26.
  static std::uint64_t low_bits(const unsigned char* data) {
    // A byte is at most 26 when taking 26 from it, stopping at 0, leaves 0.
    const __m128i ceiling = _mm_set1_epi8(static_cast<char>(toolframe::EOF_MARK));
    const auto sixteen = [&](std::size_t offset) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + offset));
      const __m128i over = _mm_subs_epu8(bytes, ceiling);
      return static_cast<std::uint64_t>(
          static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128()))));
    };
    return sixteen(0) | sixteen(16) << 16 | sixteen(32) << 32 | sixteen(48) << 48;
  }
};

}  // namespace colpluck
