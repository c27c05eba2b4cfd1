// REDUP's count conversion and its decrement.
#include "count.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace redup {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The exponents are 16-bit counters that wrap without complaint.
std::int16_t wrap16(int value) { return static_cast<std::int16_t>(value); }

constexpr double TWO_POW_53 = 9007199254740992.0;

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
  const long double magnitude = std::fabs(value);
  if (magnitude == 0 || std::isinf(magnitude)) return static_cast<double>(value);
  if (magnitude > DBL_MAX) return std::copysign(HUGE_VAL, static_cast<double>(value));
  if (magnitude < DBL_MIN) return std::copysign(DBL_MIN, static_cast<double>(value));

  // The hardware rounds a tie to the even neighbour; a tie goes to the odd
  // one here. Both differences below are exact in long double.
  const double nearest = static_cast<double>(value);
  const long double gap = value - nearest;
  if (gap == 0) return nearest;
  const double other = std::nextafter(nearest, gap > 0 ? HUGE_VAL : -HUGE_VAL);
  return other - value == gap ? other : nearest;
}

double lower_count(double count) {
  // Up to 2^53 the difference is exact in double (and below 1 it is negative
  // whatever its rounding), so the common case costs one subtraction.
  if (count <= TWO_POW_53) return count - 1.0;
  return store_count(static_cast<long double>(count) - 1.0L);
}

std::optional<std::uint64_t> repetitions_of(double count) {
  std::uint64_t done = 0;
  // Above 2^53 a decrement can round back to the count itself, which then
  // stays forever; it gets there within a step or two.
  while (count > TWO_POW_53) {
    const double lower = lower_count(count);
    if (lower == count) return std::nullopt;
    count = lower;
    ++done;
  }
  // From here every decrement is exact: 2.5 runs as 2.5, 1.5 and 0.5.
  if (!(count > 0)) return done;
  return done + static_cast<std::uint64_t>(std::ceil(count));
}

}  // namespace redup
