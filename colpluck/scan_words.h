// The scan's window on any processor: 64 bytes as eight machine words,
// each looked at all together with ordinary arithmetic.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "toolframe/stream.h"

namespace colpluck {

struct ScanWindow {
  /// Bytes one look covers.
  static constexpr std::size_t BYTES = 64;

  /// Bit i set when byte i at data is at most 26.
  static std::uint64_t low_bits(const unsigned char* data) {
    std::uint64_t above = 0;
    for (std::size_t word = 0; word < BYTES / 8; ++word) above |= word_bits_above(data + 8 * word) << (8 * word);
    return ~above;
  }

 private:
  // Bit i set when byte i of the 8 at data is above 26.
  static std::uint64_t word_bits_above(const unsigned char* data) {
    constexpr std::uint64_t EVERY_BYTE = 0x0101010101010101;
    constexpr std::uint64_t LOW_SEVEN = EVERY_BYTE * 0x7f;
    constexpr std::uint64_t HIGH_BITS = EVERY_BYTE * 0x80;
    // Adding 127 - 26 to a byte's low seven bits sets its high bit exactly
    // when they exceed 26, and never carries into the next byte; a byte
    // whose own high bit is set exceeds 26 anyway.
    constexpr std::uint64_t TO_HIGH_BIT = EVERY_BYTE * (0x7f - toolframe::EOF_MARK);
    // Moves the high bit of byte i (bit 8 i + 7) up by 49 - 7 i, to bit
    // 56 + i. No two moved bits land on one place, so nothing carries.
    constexpr std::uint64_t GATHER = 0x0002040810204081;

    std::uint64_t word;
    std::memcpy(&word, data, sizeof word);
    // Byte i of the run becomes byte i of the word, counted from its low
    // end, whatever the machine's byte order.
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    const std::uint64_t above = ((word & LOW_SEVEN) + TO_HIGH_BIT) | word;
    return ((above & HIGH_BITS) * GATHER) >> 56;
  }
};

}  // namespace colpluck
