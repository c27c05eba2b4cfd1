// REDUP's count conversion and its decrement.
#include "count.h"

#include <bit>
#include <cfloat>
#include <cstdint>
#include <limits>

namespace redup {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The exponents are 16-bit counters that wrap without complaint.
std::int16_t wrap16(int value) { return static_cast<std::int16_t>(value); }

constexpr double TWO_POW_53 = 9007199254740992.0;
constexpr double INFINITE = std::numeric_limits<double>::infinity();

// The double next to x (finite, not zero) on the side of direction's sign:
// neighbouring doubles of one sign have neighbouring bit patterns.
double neighbour_of(double x, long double direction) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const bool away_from_zero = (direction > 0) == (x > 0);
  return std::bit_cast<double>(away_from_zero ? bits + 1 : bits - 1);
}

}  // namespace

long double parse_count(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  bool negative = false;
  if (*text == '-') {
    negative = true;
    ++text;
  } else if (*text == '+') {
    ++text;
  }

  long double value = 0;
  bool point = false;
  std::int16_t exponent = 0;
  for (;; ++text) {
    if (is_digit(*text)) {
      value = value * 10 + (*text - '0');
      if (point) exponent = wrap16(exponent - 1);
    } else if (*text == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }

  if (*text == 'e' || *text == 'E') {
    ++text;
    bool exponent_negative = false;
    if (*text == '-') {
      exponent_negative = true;
      ++text;
    } else if (*text == '+') {
      ++text;
    }
    std::int16_t digits = 0;
    for (; is_digit(*text); ++text) digits = wrap16(digits * 10 + (*text - '0'));
    exponent = wrap16(exponent + (exponent_negative ? -digits : digits));
  }

  for (; exponent < 0; ++exponent) value /= 10;
  for (; exponent > 0; --exponent) value *= 10;
  return negative ? -value : value;
}

double store_count(long double value) {
  // All of these are compiler builtins: the tools need no maths library.
  const long double magnitude = __builtin_fabsl(value);
  if (magnitude == 0 || __builtin_isinf(magnitude)) return static_cast<double>(value);
  if (magnitude > DBL_MAX) return __builtin_copysign(INFINITE, static_cast<double>(value));
  if (magnitude < DBL_MIN) return __builtin_copysign(DBL_MIN, static_cast<double>(value));

  // The hardware rounds a tie to the even neighbour; a tie goes to the odd
  // one here. Both differences below are exact in long double.
  const double nearest = static_cast<double>(value);
  const long double gap = value - nearest;
  if (gap == 0) return nearest;
  const double other = neighbour_of(nearest, gap);
  return other - value == gap ? other : nearest;
}

double lower_count(double count) {
  // Up to 2^53 the difference is exact in double (and below 1 it is negative
  // whatever its rounding), so the common case costs one subtraction.
  if (count <= TWO_POW_53) return count - 1.0;
  return store_count(static_cast<long double>(count) - 1.0L);
}

std::optional<std::uint64_t> repetitions_of(double count) {
  if (!(count > 0)) return 0;
  // Above 2^53 a decrement rounds back to the count itself within a step or
  // two, and infinity never changes: such a count never runs out.
  if (count > TWO_POW_53) return std::nullopt;
  // Below, every decrement is exact: 2.5 runs as 2.5, 1.5 and 0.5.
  const auto whole = static_cast<std::uint64_t>(count);
  return static_cast<double>(whole) < count ? whole + 1 : whole;
}

}  // namespace redup
