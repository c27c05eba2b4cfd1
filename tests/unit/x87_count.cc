// The count's former long double form, kept as the reference: on x86 its
// long double is the x87's extended format.
#include "x87_count.h"

#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <limits>

#include "redup/count.h"

namespace x87_count {

namespace {

// Works out a count from text twice, once with long double operations on the x87 and once with
// redup's software routines, so that the two can be compared bit for bit. On either path the text
// is parsed to an extended value, that value is stored as a double, and a positive double is then
// lowered. The x87 control word is state these steps share: parse and store set no precision
// themselves and rely on the guard their caller holds.
static_assert(std::numeric_limits<long double>::digits == 64, "the x87's extended format");

// The x87 control word's precision and rounding fields for the life of the
// guard; exceptions stay masked. A Windows process starts with 53 bits.
class Precision {
 public:
  explicit Precision(bool double_precision) {
    __asm__ volatile("fnstcw %0" : "=m"(saved_));
    const std::uint16_t precision = double_precision ? 0x200 : 0x300;
    // Clearing 0xf00 also leaves the rounding field at zero, which is round to nearest; 0x3f masks
    // the six exceptions, so an overflow yields infinity instead of a trap.
    const std::uint16_t word = static_cast<std::uint16_t>((saved_ & ~0xf00) | precision | 0x3f);
    __asm__ volatile("fldcw %0" : : "m"(word));
  }
  ~Precision() { __asm__ volatile("fldcw %0" : : "m"(saved_)); }
  Precision(const Precision&) = delete;
  Precision& operator=(const Precision&) = delete;

 private:
  std::uint16_t saved_ = 0;
};

// Relies on the little-endian layout: eight bytes of significand with its leading 1 explicit, then
// sign and exponent in two. 1.0 gives significand 0x8000000000000000 and exponent 0x3fff.
redup::ExtendedReal fields_of(long double value) {
  unsigned char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  redup::ExtendedReal fields;
  std::memcpy(&fields.significand, bytes, 8);
  std::uint16_t top;
  std::memcpy(&top, bytes + 8, 2);
  fields.negative = (top & 0x8000) != 0;
  fields.exponent = top & 0x7fff;
  return fields;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
// Exponents wrap instead of saturating: in "1e65537" the digits wrap to 1, so the value is 10.
std::int16_t wrap16(int value) { return static_cast<std::int16_t>(value); }
constexpr double TWO_POW_53 = 9007199254740992.0;

long double parse(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  bool negative = false;
  if (*text == '-') {
    negative = true;
    ++text;
  } else if (*text == '+') {
    ++text;
  }
  // volatile: every step is rounded in memory's format, as it is in the
  // registers, and none is folded away.
  volatile long double value = 0;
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
  // One power at a time, since each step rounds: "2.50" is 250 divided by 10 twice, and a single
  // division by 100 could round differently.
  for (; exponent < 0; ++exponent) value = value / 10;
  for (; exponent > 0; --exponent) value = value * 10;
  return negative ? -value : value;
}

// Stepping the bit pattern moves one double in magnitude, so x must be finite and not zero.
double neighbour_of(double x, long double direction) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const bool away_from_zero = (direction > 0) == (x > 0);
  return std::bit_cast<double>(away_from_zero ? bits + 1 : bits - 1);
}

double store(long double value) {
  const long double magnitude = value < 0 ? -value : value;
  if (magnitude == 0 || magnitude == std::numeric_limits<long double>::infinity()) return static_cast<double>(value);
  const double infinite = std::numeric_limits<double>::infinity();
  if (magnitude > DBL_MAX) return value < 0 ? -infinite : infinite;
  if (magnitude < DBL_MIN) return value < 0 ? -DBL_MIN : DBL_MIN;
  const double nearest = static_cast<double>(value);
  const long double gap = value - nearest;
  if (gap == 0) return nearest;
  const double other = neighbour_of(nearest, gap);
  // Equal gaps mean value lies midway. The conversion took the even neighbour, so a tie goes to
  // the odd one: 2^53 + 1 becomes 2^53 + 2.
  return other - value == gap ? other : nearest;
}

}  // namespace

double lowered(double count) {
  if (count <= TWO_POW_53) {
    // A double subtraction, as SSE2 takes it: in 53-bit precision on an x87.
    const Precision guard(true);
    volatile double difference = count - 1.0;
    return difference;
  }
  const Precision guard(false);
  // Lowering can leave a count as it was: 2^53 + 2 less 1 is a tie that store takes back to 2^53 +
  // 2.
  return store(static_cast<long double>(count) - 1.0L);
}

Results of_text(const char* text) {
  const Precision guard(false);
  const long double value = parse(text);
  const double stored = store(value);
  return {fields_of(value), stored, stored > 0 ? lowered(stored) : 0.0};
}

Results of_software(const char* text) {
  const redup::ExtendedReal value = redup::parse_count(text);
  const double stored = redup::store_count(value);
  return {value, stored, stored > 0 ? redup::lower_count(stored) : 0.0};
}

bool same_bits(const Results& a, const Results& b) {
  // Comparing bits tells 0.0 from -0.0, which == would not.
  return a.value.negative == b.value.negative && a.value.exponent == b.value.exponent &&
         a.value.significand == b.value.significand &&
         std::bit_cast<std::uint64_t>(a.stored) == std::bit_cast<std::uint64_t>(b.stored) &&
         std::bit_cast<std::uint64_t>(a.lowered) == std::bit_cast<std::uint64_t>(b.lowered);
}

}  // namespace x87_count
