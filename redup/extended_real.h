// A real in the x87 processor's 80-bit extended format, computed with
// integers alone, so that REDUP's count comes out the same on every
// processor and with every compiler.
#pragma once

#include <cstdint>

namespace redup {

/// A value of the extended format, held as its own fields: a sign, a 15-bit
/// exponent biased by 16383 and a 64-bit significand whose leading bit is
/// explicit. It is zero (exponent 0, significand 0), subnormal (exponent 0:
/// gradual underflow below 2^-16382 down to 2^-16445), normal (leading bit
/// set) or infinite (exponent 32767, only the leading bit set); never NaN.
///
/// Each operation below rounds its exact result once, to nearest with a tie
/// to the even neighbour, as the x87 rounds in 64-bit precision with its
/// exceptions masked: a magnitude beyond the largest finite value becomes
/// infinity, one below the smallest normal value is rounded as a subnormal.
struct ExtendedReal {
  bool negative = false;
  std::uint16_t exponent = 0;
  std::uint64_t significand = 0;

  bool is_zero() const { return exponent == 0 && significand == 0; }
  bool is_infinite() const { return exponent == 0x7fff; }
};

/// n, exactly.
ExtendedReal extended_from_integer(std::uint64_t n);

/// x (not NaN), exactly: every double is an extended value.
ExtendedReal extended_from_double(double x);

/// a + b, where a and b are not infinities of opposite signs. An exact zero
/// sum of non-zero operands is +0.
ExtendedReal sum(ExtendedReal a, ExtendedReal b);

/// x × 10.
ExtendedReal times_ten(ExtendedReal x);

/// x / 10.
ExtendedReal divided_by_ten(ExtendedReal x);

/// -x, exactly.
ExtendedReal negated(ExtendedReal x);

/// Whether |a| < |b|.
bool magnitude_below(ExtendedReal a, ExtendedReal b);

/// x rounded to the nearest double, a value exactly halfway between two
/// doubles to the one whose last mantissa bit is 1; a magnitude beyond the
/// doubles' range rounds to infinity, one below the normal doubles to a
/// subnormal double or zero. The sign is kept.
double to_double_halfway_odd(ExtendedReal x);

}  // namespace redup
