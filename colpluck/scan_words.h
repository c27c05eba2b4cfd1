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
    std::uint64_t words[WORDS];
    std::uint64_t any_byte = 0;
    for (std::size_t word = 0; word < WORDS; ++word) {
      words[word] = load(data + 8 * word);
      any_byte |= words[word];
    }
    // Most words hold no low byte, and cost no gathering.
    std::uint64_t low = 0;
    const auto add = [&](std::size_t word, std::uint64_t above) {
      if (above != HIGH_BITS) low |= gathered(above ^ HIGH_BITS) << (8 * word);
    };
    // Adding 127 - 26 to a byte below 128 sets its high bit exactly when it
    // exceeds 26, and never carries into the next byte. A byte of 128 or
    // more exceeds 26 anyway; its low seven bits alone go into the sum, so
    // that it cannot carry either. Plain text has no such byte.
    if ((any_byte & HIGH_BITS) == 0) {
      for (std::size_t word = 0; word < WORDS; ++word) add(word, (words[word] + TO_HIGH_BIT) & HIGH_BITS);
    } else {
      for (std::size_t word = 0; word < WORDS; ++word) {
        add(word, (((words[word] & LOW_SEVEN) + TO_HIGH_BIT) | words[word]) & HIGH_BITS);
      }
    }
    return low;
  }

 private:
  static constexpr std::size_t WORDS = BYTES / 8;
  static constexpr std::uint64_t EVERY_BYTE = 0x0101010101010101;
  static constexpr std::uint64_t LOW_SEVEN = EVERY_BYTE * 0x7f;
  static constexpr std::uint64_t HIGH_BITS = EVERY_BYTE * 0x80;
  static constexpr std::uint64_t TO_HIGH_BIT = EVERY_BYTE * (0x7f - toolframe::EOF_MARK);

  // The 8 bytes at data, byte i of them as byte i of the word counted from
  // its low end, whatever the machine's byte order.
  static std::uint64_t load(const unsigned char* data) {
    std::uint64_t word;
    std::memcpy(&word, data, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
  }

  // Bit i set when byte i has its high bit set, the word holding no other
  // bits: the multiplication moves bit 8 i + 7 up by 49 - 7 i, to 56 + i,
  // and no two moved bits land on one place, so nothing carries.
  static std::uint64_t gathered(std::uint64_t high_bits) { return (high_bits * 0x0002040810204081) >> 56; }
};

}  // namespace colpluck
