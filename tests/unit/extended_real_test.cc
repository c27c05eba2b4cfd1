// The extended format's operations at their rounding edges, as bits the x87
// gives in 64-bit precision, and its rounding to a double.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "redup/extended_real.h"

namespace {

using redup::ExtendedReal;
using redup::extended_from_double;
using redup::extended_from_integer;
using redup::negated;
using redup::divided_by_ten;
using redup::magnitude_below;
using redup::sum;
using redup::times_ten;
using redup::to_double_halfway_odd;

// Compares field by field rather than by value, so +0 and -0 count as different and an infinity
// must carry the exact significand the table expects.
bool same(ExtendedReal a, ExtendedReal b) {
  return a.negative == b.negative && a.exponent == b.exponent && a.significand == b.significand;
}

// The longest output for a 15-bit exponent is 31 characters and a NUL, so 48 bytes leave room to
// spare.
std::string shown(ExtendedReal x) {
  char text[48];
  std::snprintf(text, sizeof text, "{%d, 0x%04x, 0x%016llx}", x.negative, x.exponent,
                static_cast<unsigned long long>(x.significand));
  return text;
}

// The significand holds its leading 1 explicitly, so 1 is {false, 0x3fff, 0x8000000000000000}. A
// value is significand · 2^(exponent - 0x3fff - 63), except that exponent 0 scales like exponent
// 1.
const ExtendedReal ONE = extended_from_integer(1);
const ExtendedReal TWO_64 = extended_from_double(0x1p64);
// 2^64 - 1 fills all 64 bits of the significand, so it converts without rounding, and adding 1
// must carry out of the top bit.
const ExtendedReal ALL_ONES = extended_from_integer(~std::uint64_t{0});
const ExtendedReal SMALLEST{false, 0, 1};
// One unit below SMALLEST_NORMAL. Exponents 0 and 1 share a scale, so adding SMALLEST gives
// 0x8000000000000000 and only the exponent field has to change to 1.
const ExtendedReal LARGEST_SUBNORMAL{false, 0, 0x7fffffffffffffff};
const ExtendedReal SMALLEST_NORMAL{false, 1, 0x8000000000000000};
const ExtendedReal LARGEST{false, 0x7ffe, ~std::uint64_t{0}};

// The operation is kept as a callable, so it runs inside the checking loop, next to the name that
// a failure prints.
struct Operation {
  const char* name;
  std::function<ExtendedReal()> result;
  ExtendedReal expected;
};

// From 2^64 on, neighbouring values are 2 apart, so 2^64 + 1 is a tie and goes to the even
// significand ending in 0, while 2^64 + 3 lies between endings 1 and 2 and goes to 2. Below 2^65
// the step is still 2, so 2^65 - 1 ties between an all-ones significand and 2^65, and the even one
// is 2^65.
TEST(ExtendedRealTest, OperationsRoundOnceToNearestEven) {
  // The products and quotients can be checked by hand. (2^64 - 1) · 10 is 16 · (0xa000000000000000
  // - 0.625), which rounds to 0x9fffffffffffffff. Among subnormals the significand is a plain
  // count of units, so 15 / 10 is 1.5 and ties to 2, and 25 / 10 is 2.5 and also ties to 2.
  const std::vector<Operation> table{
      {"2^64 + 1, halfway: to even", [] { return sum(TWO_64, ONE); }, {false, 0x403f, 0x8000000000000000}},
      {"2^64 + 3, halfway: to even", [] { return sum(TWO_64, extended_from_integer(3)); },
       {false, 0x403f, 0x8000000000000002}},
      {"(2^64 - 1) + 1, a carry out", [] { return sum(ALL_ONES, ONE); }, {false, 0x403f, 0x8000000000000000}},
      {"2^64 - 1, exact", [] { return sum(TWO_64, negated(ONE)); }, {false, 0x403e, 0xffffffffffffffff}},
      {"2^65 - 1, halfway: to even", [] { return sum(extended_from_double(0x1p65), negated(ONE)); },
       {false, 0x4040, 0x8000000000000000}},
      {"2^100 - 1, below the window", [] { return sum(extended_from_double(0x1p100), negated(ONE)); },
       {false, 0x4063, 0x8000000000000000}},
      {"-1 + -2^64", [] { return sum(negated(ONE), negated(TWO_64)); }, {true, 0x403f, 0x8000000000000000}},
      {"1 - 1 is +0", [] { return sum(ONE, negated(ONE)); }, {false, 0, 0}},
      // 1 - (2^-65 + 2^-128): the 2^-128 lies below the window and borrows,
      // so the difference is just below the halfway point and rounds down.
      {"1 - a half unit and a bit below the window: a borrow", [] { return sum(ONE, {true, 0x3fbe, 0x8000000000000001}); },
       {false, 0x3ffe, 0xffffffffffffffff}},
      {"-0 + -0 is -0", [] { return sum(negated(ExtendedReal{}), negated(ExtendedReal{})); }, {true, 0, 0}},
      {"-0 from a double keeps its sign", [] { return extended_from_double(-0.0); }, {true, 0, 0}},
      {"subnormal sum", [] { return sum(SMALLEST, SMALLEST); }, {false, 0, 2}},
      {"subnormals up to the smallest normal", [] { return sum(LARGEST_SUBNORMAL, SMALLEST); }, SMALLEST_NORMAL},
      {"the largest value times 10 overflows", [] { return times_ten(LARGEST); }, {false, 0x7fff, 0x8000000000000000}},
      {"a subnormal times 10 turns normal", [] { return times_ten(LARGEST_SUBNORMAL); },
       {false, 0x0004, 0x9fffffffffffffff}},
      {"the smallest times 10", [] { return times_ten(SMALLEST); }, {false, 0, 10}},
      {"2^64 - 1 times 10", [] { return times_ten(ALL_ONES); }, {false, 0x4042, 0x9fffffffffffffff}},
      {"1 / 10", [] { return divided_by_ten(ONE); }, {false, 0x3ffb, 0xcccccccccccccccd}},
      {"(2^64 - 1) / 10", [] { return divided_by_ten(ALL_ONES); }, {false, 0x403b, 0xcccccccccccccccc}},
      {"the smallest normal / 10 underflows", [] { return divided_by_ten(SMALLEST_NORMAL); },
       {false, 0, 0x0ccccccccccccccd}},
      {"0.1 units: zero", [] { return divided_by_ten(SMALLEST); }, {false, 0, 0}},
      {"0.5 units, halfway: to even zero", [] { return divided_by_ten(ExtendedReal{false, 0, 5}); }, {false, 0, 0}},
      {"1.5 units, halfway: to even 2", [] { return divided_by_ten(ExtendedReal{false, 0, 15}); }, {false, 0, 2}},
      {"2.5 units, halfway: to even 2", [] { return divided_by_ten(ExtendedReal{false, 0, 25}); }, {false, 0, 2}},
      {"the double's smallest, exactly", [] { return extended_from_double(0x1p-1074); },
       {false, 0x3bcd, 0x8000000000000000}},
      {"the largest double, exactly", [] { return extended_from_double(-DBL_MAX); },
       {true, 0x43fe, 0xfffffffffffff800}},
  };
  for (const Operation& row : table) {
    const ExtendedReal result = row.result();
    // Both sides are printed as raw fields, since a difference in the last bit would vanish in a
    // rounded decimal.
    EXPECT_TRUE(same(result, row.expected)) << row.name << ": " << shown(result) << ", not " << shown(row.expected);
  }
}

// Signs must play no part: -1 is below 2^64 in magnitude, and 2^64 is not below -2^64, because
// equal magnitudes are not below each other.
TEST(ExtendedRealTest, OrdersMagnitudes) {
  EXPECT_TRUE(magnitude_below(LARGEST_SUBNORMAL, SMALLEST_NORMAL));
  EXPECT_TRUE(magnitude_below(negated(ONE), TWO_64));
  EXPECT_FALSE(magnitude_below(TWO_64, negated(TWO_64)));
  // The product overflows to infinity, whose exponent 0x7fff must rank above the largest finite
  // 0x7ffe.
  EXPECT_TRUE(magnitude_below(LARGEST, times_ten(LARGEST)));
}

// A double keeps 53 of the 64 significand bits, so for normal results the low 11 bits are dropped:
// 0x800 is the last bit kept and 0x400 is exactly half of it. Ties go to the neighbour whose last
// kept bit is 1, the opposite of the rule in the operations above.
TEST(ExtendedRealTest, RoundsToADoubleHalfwayToOdd) {
  // 1 + k · 2^-53 for k = 1, 3: halfway, to the odd neighbour; and just past.
  const ExtendedReal one_and_half_step{false, 0x3fff, 0x8000000000000400};
  // The last kept bit is already 1, so the tie stays at 1 + 2^-52. Rounding to even would go up to
  // 1 + 2^-51.
  const ExtendedReal one_and_three_half_steps{false, 0x3fff, 0x8000000000000c00};
  // One bit past the tie, so this goes up as under any nearest rounding, and the tie rule has no
  // say.
  const ExtendedReal just_past_half_step{false, 0x3fff, 0x8000000000000401};
  // Halfway from the largest double to 2^1024, and past it.
  const ExtendedReal halfway_to_overflow{false, 0x43fe, 0xfffffffffffffc00};
  // The largest double has an odd significand, so the exact tie stays there. This single extra bit
  // tips the value up to 2^1024, which is infinity.
  const ExtendedReal past_overflow{false, 0x43fe, 0xfffffffffffffc01};
  // Subnormal doubles: 0.5, 1.5 and 2.5 of the smallest.
  const ExtendedReal half_smallest{false, 0x3bcc, 0x8000000000000000};
  // Exponent 0x3bcd is 2^-1074, the smallest double, so the significand reads as 1.5 units. The
  // tie goes to 1, where rounding to even would give 2.
  const ExtendedReal one_and_half_smallest{false, 0x3bcd, 0xc000000000000000};
  // 1.25 · 2^-1073 is 2.5 units, which goes to 3 and not to 2. Together with 0.5 going to 1, this
  // shows that the tie follows oddness and not a fixed direction.
  const ExtendedReal two_and_half_smallest{false, 0x3bce, 0xa000000000000000};
  const std::vector<std::pair<ExtendedReal, double>> table{
      {one_and_half_step, 0x1.0000000000001p0},
      {one_and_three_half_steps, 0x1.0000000000001p0},
      {just_past_half_step, 0x1.0000000000001p0},
      {negated(one_and_half_step), -0x1.0000000000001p0},
      {halfway_to_overflow, DBL_MAX},
      {past_overflow, HUGE_VAL},
      {half_smallest, 0x1p-1074},
      {one_and_half_smallest, 0x1p-1074},
      {two_and_half_smallest, 0x3p-1074},
      {SMALLEST, 0.0},
      {negated(ExtendedReal{}), -0.0},
      {LARGEST, HUGE_VAL},
      // 2^1024 and 1.5 · 2^1024, just past the doubles' exponents: infinite.
      {ExtendedReal{false, 0x43ff, 0x8000000000000000}, HUGE_VAL},
      {ExtendedReal{false, 0x43ff, 0xc000000000000000}, HUGE_VAL},
      {ExtendedReal{true, 0x43ff, 0xc000000000000000}, -HUGE_VAL},
  };
  for (const auto& [value, expected] : table) {
    // Bits are compared because == would accept 0.0 where -0.0 is expected.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(to_double_halfway_odd(value)), std::bit_cast<std::uint64_t>(expected))
        << shown(value) << " gives " << to_double_halfway_odd(value) << ", not " << expected;
  }
}

}  // namespace
