// REDUP's count conversion and its decrement.
#include "count.h"

#include <cfloat>
#include <cstdint>
#include <limits>

#include "extended_real.h"

namespace redup {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The exponents are 16-bit counters that wrap without complaint.
std::int16_t wrap16(int value) { return static_cast<std::int16_t>(value); }

constexpr double TWO_POW_53 = 9007199254740992.0;
constexpr double INFINITE = std::numeric_limits<double>::infinity();

// count - 1 for 0 < count < 0.5, rounded to even as a double subtraction
// rounds, in steps that are each exact, so that no processor's wider
// intermediate precision can round it twice.
double minus_one_below_half(double count) {
  // 1 - count lies between 0.5 and 1, where the doubles are the multiples
  // of 2^-53: 1 - count = (units - fraction) · 2^-53.
  const double scaled = count * 0x1p53;
  const auto whole = static_cast<std::uint64_t>(scaled);
  const double fraction = scaled - static_cast<double>(whole);
  std::uint64_t units = (std::uint64_t{1} << 53) - whole;
  if (fraction > 0.5 || (fraction == 0.5 && units % 2 == 1)) --units;
  return -static_cast<double>(units) * 0x1p-53;
}

}  // namespace

ExtendedReal parse_count(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  bool negative = false;
  if (*text == '-') {
    negative = true;
    ++text;
  } else if (*text == '+') {
    ++text;
  }

  ExtendedReal value;
  bool point = false;
  std::int16_t exponent = 0;
  for (;; ++text) {
    if (is_digit(*text)) {
      value = sum(times_ten(value), extended_from_integer(static_cast<std::uint64_t>(*text - '0')));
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

  // Zero and infinity stay as they are, so the steps after them are skipped.
  for (; exponent < 0 && !value.is_zero() && !value.is_infinite(); ++exponent) value = divided_by_ten(value);
  for (; exponent > 0 && !value.is_zero() && !value.is_infinite(); --exponent) value = times_ten(value);
  return negative ? negated(value) : value;
}

double store_count(ExtendedReal value) {
  if (value.is_zero() || value.is_infinite()) return to_double_halfway_odd(value);
  if (magnitude_below(extended_from_double(DBL_MAX), value)) return value.negative ? -INFINITE : INFINITE;
  if (magnitude_below(value, extended_from_double(DBL_MIN))) return value.negative ? -DBL_MIN : DBL_MIN;
  return to_double_halfway_odd(value);
}

double lower_count(double count) {
  if (count > TWO_POW_53) return store_count(sum(extended_from_double(count), negated(extended_from_integer(1))));
  if (count > 0.0 && count < 0.5) return minus_one_below_half(count);
  // Exact from 0.5 up to 2^53, so the same on every processor.
  return count - 1.0;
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
