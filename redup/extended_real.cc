// The extended format's arithmetic: each exact result is formed in a
// 128-bit window with a sticky bit for what lies below it, then rounded once.
#include "extended_real.h"

#include <bit>
#include <cstdint>
#include <utility>

namespace redup {

namespace {

constexpr int BIAS = 16383;
constexpr std::uint16_t INFINITE_EXPONENT = 0x7fff;
constexpr std::uint64_t LEADING_BIT = std::uint64_t{1} << 63;
// The power of two of a subnormal's significand unit, and of a normal
// significand's with exponent e: 2^(e - SIGNIFICAND_SHIFT).
constexpr int SIGNIFICAND_SHIFT = BIAS + 63;

// An exact result (high · 2^64 + low) · 2^scale, and sticky when some of
// its non-zero bits lie below low.
struct Window {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  int scale = 0;
  bool sticky = false;
  bool negative = false;
};

// A finite non-zero value as significand · 2^scale, its leading bit set.
struct Unpacked {
  std::uint64_t significand;
  int scale;
};

Unpacked unpack(ExtendedReal x) {
  if (x.exponent == 0) {
    const int shift = std::countl_zero(x.significand);
    return {x.significand << shift, 1 - SIGNIFICAND_SHIFT - shift};
  }
  return {x.significand, x.exponent - SIGNIFICAND_SHIFT};
}

// The upper 64 bits of a · b, from 32-bit halves, which every processor
// multiplies without a library routine.
std::uint64_t multiply_high(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a_low = a & 0xffffffff;
  const std::uint64_t a_high = a >> 32;
  const std::uint64_t b_low = b & 0xffffffff;
  const std::uint64_t b_high = b >> 32;
  const std::uint64_t low_low = a_low * b_low;
  const std::uint64_t high_low = a_high * b_low;
  const std::uint64_t low_high = a_low * b_high;
  const std::uint64_t middle = (low_low >> 32) + (high_low & 0xffffffff) + (low_high & 0xffffffff);
  return a_high * b_high + (high_low >> 32) + (low_high >> 32) + (middle >> 32);
}

ExtendedReal infinity(bool negative) { return {negative, INFINITE_EXPONENT, LEADING_BIT}; }

void shift_right(Window& w, int count) {
  w.scale += count;
  if (count >= 128) {
    w.sticky = w.sticky || w.high != 0 || w.low != 0;
    w.high = w.low = 0;
    return;
  }
  if (count >= 64) {
    w.sticky = w.sticky || w.low != 0;
    w.low = w.high;
    w.high = 0;
    count -= 64;
  }
  if (count > 0) {
    w.sticky = w.sticky || (w.low << (64 - count)) != 0;
    w.low = (w.low >> count) | (w.high << (64 - count));
    w.high >>= count;
  }
}

// The leading bit of the window to the top of high. The window holds at
// least the bits that rounding looks at, so the zeros this brings in at the
// bottom stand only for bits that the sticky bit already covers.
void normalize(Window& w) {
  if (w.high == 0) {
    w.high = w.low;
    w.low = 0;
    w.scale -= 64;
  }
  const int count = std::countl_zero(w.high);
  if (count > 0) {
    w.high = (w.high << count) | (w.low >> (64 - count));
    w.low <<= count;
    w.scale -= count;
  }
}

ExtendedReal round_to_extended(Window w) {
  if (w.high == 0 && w.low == 0) return {w.negative, 0, 0};
  normalize(w);
  int exponent = w.scale + 64 + SIGNIFICAND_SHIFT;
  if (exponent <= 0) {
    shift_right(w, 1 - exponent);
    exponent = 0;
  }
  const bool half = (w.low & LEADING_BIT) != 0;
  const bool beyond_half = (w.low << 1) != 0 || w.sticky;
  if (half && (beyond_half || (w.high & 1) != 0)) {
    ++w.high;
    if (w.high == 0) {
      w.high = LEADING_BIT;
      ++exponent;
    } else if (exponent == 0 && w.high == LEADING_BIT) {
      exponent = 1;  // a subnormal rounded up to the smallest normal value
    }
  }
  if (exponent >= INFINITE_EXPONENT) return infinity(w.negative);
  return {w.negative, static_cast<std::uint16_t>(exponent), w.high};
}

}  // namespace

ExtendedReal extended_from_integer(std::uint64_t n) { return round_to_extended({0, n, 0, false, false}); }

ExtendedReal extended_from_double(double x) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const bool negative = (bits >> 63) != 0;
  const int exponent = static_cast<int>((bits >> 52) & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (exponent == 0x7ff) return infinity(negative);
  if (exponent == 0) return round_to_extended({0, fraction, -1074, false, negative});
  return round_to_extended({0, fraction | (std::uint64_t{1} << 52), exponent - 1075, false, negative});
}

ExtendedReal sum(ExtendedReal a, ExtendedReal b) {
  if (a.is_infinite()) return a;
  if (b.is_infinite()) return b;
  if (a.is_zero() && b.is_zero()) return {a.negative && b.negative, 0, 0};
  if (a.is_zero()) return b;
  if (b.is_zero()) return a;
  if (magnitude_below(a, b)) std::swap(a, b);

  // The larger operand fills high; the smaller is aligned below it.
  const Unpacked larger = unpack(a);
  const Unpacked smaller = unpack(b);
  Window result{larger.significand, 0, larger.scale - 64, false, a.negative};
  Window aligned{smaller.significand, 0, smaller.scale - 64, false, b.negative};
  shift_right(aligned, larger.scale - smaller.scale);

  if (a.negative == b.negative) {
    result.low += aligned.low;
    const std::uint64_t carry = result.low < aligned.low ? 1 : 0;
    result.high += aligned.high + carry;
    if (result.high < larger.significand) {  // a carry out of the window
      shift_right(result, 1);
      result.high |= LEADING_BIT;
    }
    result.sticky = result.sticky || aligned.sticky;
  } else {
    // Bits of the smaller operand below the window make the difference a
    // little less than what the window holds: one unit less, and sticky.
    const std::uint64_t borrow_in = aligned.sticky ? 1 : 0;
    const std::uint64_t low = result.low - aligned.low - borrow_in;
    const std::uint64_t borrow = (result.low < aligned.low || result.low - aligned.low < borrow_in) ? 1 : 0;
    result.low = low;
    result.high -= aligned.high + borrow;
    result.sticky = aligned.sticky;
    if (result.high == 0 && result.low == 0 && !result.sticky) return {false, 0, 0};
  }
  return round_to_extended(result);
}

ExtendedReal times_ten(ExtendedReal x) {
  if (x.is_zero() || x.is_infinite()) return x;
  const Unpacked value = unpack(x);
  // Each half times ten fits in 36 bits.
  const std::uint64_t low_part = (value.significand & 0xffffffff) * 10;
  const std::uint64_t high_part = (value.significand >> 32) * 10;
  const std::uint64_t low = low_part + (high_part << 32);
  const std::uint64_t high = (high_part >> 32) + (low < low_part ? 1 : 0);
  return round_to_extended({high, low, value.scale, false, x.negative});
}

ExtendedReal divided_by_ten(ExtendedReal x) {
  if (x.is_zero() || x.is_infinite()) return x;
  const Unpacked value = unpack(x);
  // significand · 2^64 / 10 = whole · 2^64 + digit · 2^64 / 10, where
  // significand = 10 · whole + digit: the quotient keeps at least 124 bits.
  const std::uint64_t whole = multiply_high(value.significand, 0xcccccccccccccccd) >> 3;
  const auto digit = static_cast<unsigned>(value.significand - whole * 10);
  // 2^64 = 10 · 1844674407370955161 + 6.
  const std::uint64_t tenth = 1844674407370955161;
  const unsigned carried = digit * 6;
  const std::uint64_t low = digit * tenth + carried / 10;
  return round_to_extended({whole, low, value.scale - 64, carried % 10 != 0, x.negative});
}

ExtendedReal negated(ExtendedReal x) {
  x.negative = !x.negative;
  return x;
}

bool magnitude_below(ExtendedReal a, ExtendedReal b) {
  // The fields order the magnitudes: subnormals have exponent 0 and no
  // leading bit, the smallest normal value exponent 1 and the leading bit.
  return a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand);
}

double to_double_halfway_odd(ExtendedReal x) {
  const std::uint64_t sign = x.negative ? LEADING_BIT : 0;
  if (x.is_zero()) return std::bit_cast<double>(sign);
  if (x.is_infinite()) return std::bit_cast<double>(sign | (std::uint64_t{0x7ff} << 52));

  const Unpacked value = unpack(x);
  // The double's biased exponent for a leading bit at 2^(scale + 63).
  const int exponent = value.scale + 63 + 1023;
  if (exponent >= 0x7ff) return std::bit_cast<double>(sign | (std::uint64_t{0x7ff} << 52));

  // 53 bits are kept for a normal double, fewer for a subnormal one.
  const int dropped = exponent >= 1 ? 11 : 11 + 1 - exponent;
  std::uint64_t kept = 0;
  bool above_half = false;
  bool at_half = false;
  if (dropped < 64) {
    kept = value.significand >> dropped;
    const std::uint64_t rest = value.significand & ((std::uint64_t{1} << dropped) - 1);
    const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
    above_half = rest > half;
    at_half = rest == half;
  } else if (dropped == 64) {
    above_half = value.significand > LEADING_BIT;
    at_half = value.significand == LEADING_BIT;
  }
  if (above_half) ++kept;
  if (at_half) kept |= 1;

  // kept carries its leading bit at 2^52 (or none for a subnormal), so a
  // carry out of the mantissa lands in the exponent, up to infinity.
  const std::uint64_t base = exponent >= 1 ? static_cast<std::uint64_t>(exponent - 1) << 52 : 0;
  return std::bit_cast<double>(sign | (base + kept));
}

}  // namespace redup
