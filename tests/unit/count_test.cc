// REDUP's count: conversion, rounding to a double and the decrement.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "redup/count.h"

namespace {

using redup::lower_count;
using redup::parse_count;
using redup::store_count;

struct Conversion {
  const char* text;
  double count;
};

class ParseCountTest : public ::testing::TestWithParam<Conversion> {};

TEST_P(ParseCountTest, GivesTheStoredCount) {
  const Conversion& row = GetParam();
  const double count = store_count(parse_count(row.text));
  EXPECT_EQ(count, row.count) << "text \"" << row.text << "\"";
  EXPECT_EQ(std::signbit(count), std::signbit(row.count)) << "text \"" << row.text << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseCountTest,
    ::testing::Values(
        Conversion{"6", 6.0}, Conversion{"2.5", 2.5}, Conversion{"0.001", 0.001},
        Conversion{" \t+7", 7.0}, Conversion{"-2", -2.0}, Conversion{"-0", -0.0},
        Conversion{"1.5.7", 1.5},            // the second point ends the number
        Conversion{"1e1", 10.0}, Conversion{"1E+2", 100.0}, Conversion{"25e-1", 2.5},
        Conversion{"3x.", 3.0}, Conversion{"3.", 3.0}, Conversion{".5", 0.5},
        Conversion{"abc", 0.0}, Conversion{".", 0.0}, Conversion{"", 0.0}, Conversion{"e5", 0.0},
        Conversion{"1e", 1.0}, Conversion{"1e-", 1.0}, Conversion{"--1", -0.0},
        Conversion{"1e400", HUGE_VAL}, Conversion{"-1e400", -HUGE_VAL},
        Conversion{"1e-400", DBL_MIN}, Conversion{"-1e-400", -DBL_MIN},
        Conversion{"1e308", 1e308}, Conversion{"2.2250738585072014e-308", DBL_MIN},
        // The exponent digits wrap at 16 bits: 65537 is 1, 65536 is 0, and
        // 32768 is -32768, far below anything the extended format holds.
        Conversion{"1e65537", 10.0}, Conversion{"7e65536", 7.0}, Conversion{"1e32768", 0.0},
        Conversion{"1e-65535", 10.0}, Conversion{"1000000000000000000000e-20", 10.0}));

TEST(ParseCountTest, DecimalExponentFromFractionDigitsWraps) {
  // 32769 digits after the point drop the decimal exponent past -32768 to
  // +32767: the value grows instead of shrinking.
  const std::string text = "0." + std::string(32768, '0') + "1";
  EXPECT_EQ(store_count(parse_count(text.c_str())), HUGE_VAL);
}

// The count's results as bits, which every processor must give as the x87
// gives them: the extended value's sign, exponent and significand, the
// stored double, and lower_count of it (0 for a count that is not positive).
struct CountBits {
  std::string text;
  bool negative;
  std::uint16_t exponent;
  std::uint64_t significand;
  std::uint64_t stored;
  std::uint64_t lowered;
};

TEST(CountBitsTest, AreTheX87sOnEveryProcessor) {
  const std::vector<CountBits> table{
      // Range: the clamp to the smallest normal double, and digits whose
      // product overflows a double before the exponent brings them back.
      {"1e-400", false, 0x3ace, 0x95fe7e07c91efafa, 0x0010000000000000, 0xbff0000000000000},
      {"-1e-400", true, 0x3ace, 0x95fe7e07c91efafa, 0x8010000000000000, 0},
      {"1" + std::string(400, '0') + "e-400", false, 0x3fff, 0x8000000000000008, 0x3ff0000000000000, 0},
      {"1e400", false, 0x452f, 0xda763fc8cb9ff9e4, 0x7ff0000000000000, 0x7ff0000000000000},
      // Precision: 64 bits round these to a halfway point, then to odd, or
      // to just below 1.
      {"1.000000000000000111", false, 0x3fff, 0x8000000000000400, 0x3ff0000000000001, 0x3cb0000000000000},
      {"0.99999999999999999", false, 0x3ffe, 0xffffffffffffff4a, 0x3ff0000000000000, 0},
      {"0.001", false, 0x3ff5, 0x83126e978d4fdf3b, 0x3f50624dd2f1a9fc, 0xbfeff7ced916872b},
      {"0.1", false, 0x3ffb, 0xcccccccccccccccd, 0x3fb999999999999a, 0xbfeccccccccccccd},
      {"2.5", false, 0x4000, 0xa000000000000000, 0x4004000000000000, 0x3ff8000000000000},
      {"1e23", false, 0x404b, 0xa968163f0a57b400, 0x44b52d02c7e14af7, 0x44b52d02c7e14af7},
      {"123456789012345678901234567890", false, 0x405f, 0xc77487fb61b9f076, 0x45f8ee90ff6c373e,
       0x45f8ee90ff6c373e},
      // Integers past 2^53 and 2^64: halfway to odd, then halfway to even.
      {"9007199254740993", false, 0x4034, 0x8000000000000400, 0x4340000000000001, 0x4340000000000001},
      {"18446744073709551617", false, 0x403f, 0x8000000000000000, 0x43f0000000000000, 0x43f0000000000000},
      {"36893488147419103233", false, 0x4040, 0x8000000000000000, 0x4400000000000000, 0x4400000000000000},
      // The doubles' ends and their neighbours.
      {"1.7976931348623157e308", false, 0x43fe, 0xfffffffffffff79d, 0x7fefffffffffffff, 0x7fefffffffffffff},
      {"1.7976931348623158e308", false, 0x43fe, 0xfffffffffffffbb3, 0x7ff0000000000000, 0x7ff0000000000000},
      {"2.2250738585072014e-308", false, 0x3c01, 0x8000000000000045, 0x0010000000000000, 0xbff0000000000000},
      {"2.2250738585072013e-308", false, 0x3c00, 0xfffffffffffffd4e, 0x0010000000000000, 0xbff0000000000000},
      {"4.9406564584124654e-324", false, 0x3bcc, 0xffffffffffffff6d, 0x0010000000000000, 0xbff0000000000000},
      // The extended format's own ends: overflow, the smallest normal,
      // subnormals down to the smallest, and below it zero.
      {"1.18973149535723176502e4932", false, 0x7fff, 0x8000000000000000, 0x7ff0000000000000,
       0x7ff0000000000000},
      {"3.3621031431120935063e-4932", false, 0x0001, 0x8000000000000008, 0x0010000000000000, 0xbff0000000000000},
      {"1e-4940", false, 0x0000, 0x0000000663278e62, 0x0010000000000000, 0xbff0000000000000},
      {"3.6451995318824746025e-4951", false, 0x0000, 0x0000000000000001, 0x0010000000000000, 0xbff0000000000000},
      // Subnormals whose last significand unit hangs on the division by
      // ten's carried remainder.
      {"461858316699954300e-4950", false, 0x0000, 0x11956691ee60bb62, 0x0010000000000000, 0xbff0000000000000},
      {"565163537050e-4944", false, 0x0000, 0x15843e08001ffb44, 0x0010000000000000, 0xbff0000000000000},
      {"1.8e-4951", false, 0, 0, 0, 0},
      {"1e-32768", false, 0, 0, 0, 0},
      {"1e32767", false, 0x7fff, 0x8000000000000000, 0x7ff0000000000000, 0x7ff0000000000000},
      {"1e65537", false, 0x4002, 0xa000000000000000, 0x4024000000000000, 0x4022000000000000},
  };
  for (const CountBits& row : table) {
    const redup::ExtendedReal value = parse_count(row.text.c_str());
    const double stored = store_count(value);
    const double lowered = stored > 0 ? lower_count(stored) : 0.0;
    const std::string shown = row.text.size() > 40 ? row.text.substr(0, 20) + "..." : row.text;
    EXPECT_EQ(value.negative, row.negative) << shown;
    EXPECT_EQ(value.exponent, row.exponent) << shown;
    EXPECT_EQ(value.significand, row.significand) << shown;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(stored), row.stored) << shown;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(lowered), row.lowered) << shown;
  }
}

TEST(StoreCountTest, HalfwayGoesToTheOddNeighbour) {
  // 2^53 + 1 and 2^53 + 3 lie halfway; 2^53 + 2 is the odd neighbour of both.
  for (const auto& [text, count] : {std::pair{"9007199254740993", 9007199254740994.0},
                                    {"9007199254740995", 9007199254740994.0},
                                    {"9007199254740993.25", 9007199254740994.0},
                                    {"9007199254740992.75", 9007199254740992.0},
                                    {"-9007199254740993", -9007199254740994.0}}) {
    EXPECT_EQ(store_count(parse_count(text)), count) << text;
  }
}

TEST(StoreCountTest, JustAboveTheLargestDoubleIsInfinite) {
  redup::ExtendedReal largest = redup::extended_from_double(DBL_MAX);
  EXPECT_EQ(store_count(largest), DBL_MAX);
  ++largest.significand;  // within half a double's step, but above it
  EXPECT_EQ(store_count(largest), HUGE_VAL);
  redup::ExtendedReal smallest = redup::extended_from_double(DBL_MIN);
  --smallest.exponent;
  EXPECT_EQ(store_count(smallest), DBL_MIN);
}

TEST(LowerCountTest, CountsFractionsUp) {
  for (const auto& [text, repetitions] : {std::pair{"0.001", 1}, {"2.5", 3}, {"6", 6}, {"1e-400", 1}}) {
    int runs = 0;
    // Bounded, so that a decrement that goes wrong fails rather than hangs.
    for (double count = store_count(parse_count(text)); count > 0.0 && runs <= 100; count = lower_count(count)) ++runs;
    EXPECT_EQ(runs, repetitions) << text;
  }
}

TEST(LowerCountTest, LargeCountsStopMoving) {
  const double two53 = 9007199254740992.0;
  EXPECT_EQ(lower_count(two53), two53 - 1);
  EXPECT_EQ(lower_count(two53 + 2), two53 + 2);  // halfway, and 2^53 + 2 is odd
  const double two54 = 2 * two53;
  EXPECT_EQ(lower_count(two54), two54 - 2);
  EXPECT_EQ(lower_count(two54 - 2), two54 - 2);
  EXPECT_EQ(lower_count(HUGE_VAL), HUGE_VAL);
}

TEST(LowerCountTest, BelowAHalfRoundsAsADoubleSubtractionDoes) {
  // To nearest, a tie to the even neighbour, whatever the processor's
  // precision: 1 - 2^-54, 1 - 3 · 2^-54, 0.5 + 2^-54 and 0.5 + 3 · 2^-54 lie
  // halfway.
  for (const auto& [count, lowered] : {std::pair{0x1p-54, -1.0}, {0x1.0000000000001p-54, -0x1.fffffffffffffp-1},
                                       {0x3p-54, -0x1.ffffffffffffep-1}, {0.25, -0.75}, {DBL_MIN, -1.0},
                                       {0x1p-1074, -1.0}, {0x1.fffffffffffffp-2, -0.5}, {0x1.ffffffffffffdp-2, -0x1.0000000000002p-1}}) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(lower_count(count)), std::bit_cast<std::uint64_t>(lowered))
        << std::hexfloat << count;
  }
}

// The count's loop one decrement at a time, as a run would take it: the
// reference for repetitions_of. Nothing for a count that a decrement no
// longer changes. It gives up after a million steps (for the callers' counts
// a decrement that goes wrong), so that such a fault fails a test instead of
// counting down for days.
constexpr std::uint64_t GIVEN_UP = ~std::uint64_t{0};
std::optional<std::uint64_t> repetitions_stepwise(double count) {
  std::uint64_t runs = 0;
  for (; count > 0.0; ++runs) {
    if (runs == 1000000) return GIVEN_UP;
    const double lower = lower_count(count);
    if (lower == count) return std::nullopt;
    count = lower;
  }
  return runs;
}

struct Repetitions {
  const char* name;
  double count;
  std::optional<std::uint64_t> runs;
};

class RepetitionsTest : public ::testing::TestWithParam<Repetitions> {};

constexpr double TWO_53 = 9007199254740992.0;

TEST_P(RepetitionsTest, AreTheCountRoundedUpOrNoneAbove2To53) {
  const Repetitions& row = GetParam();
  EXPECT_EQ(redup::repetitions_of(row.count), row.runs);
  // 2^53 decrements are too many to take one by one.
  if (row.count < 1e6 || row.count > TWO_53) {
    EXPECT_EQ(repetitions_stepwise(row.count), row.runs);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RepetitionsTest,
    ::testing::Values(Repetitions{"Thousandth", 0.001, 1}, Repetitions{"TwoAndAHalf", 2.5, 3},
                      Repetitions{"Six", 6.0, 6}, Repetitions{"SmallestNormal", DBL_MIN, 1},
                      Repetitions{"SmallestOfAll", std::numeric_limits<double>::denorm_min(), 1},
                      Repetitions{"Zero", 0.0, 0}, Repetitions{"Negative", -3.0, 0},
                      Repetitions{"TwoTo53", TWO_53, 9007199254740992ULL},
                      Repetitions{"FractionNearTwoTo51", TWO_53 / 4 + 0.5, 2251799813685249ULL},
                      Repetitions{"TwoTo53PlusTwo", TWO_53 + 2, std::nullopt},
                      Repetitions{"TwoTo54", 2 * TWO_53, std::nullopt}, Repetitions{"Huge", 1e300, std::nullopt},
                      Repetitions{"Infinite", HUGE_VAL, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Thousands of digits whose exponent cancels them: the exponent steps
// divide by ten one at a time in extended precision, and the counts come
// out whole (a step that multiplied by 0.1 instead would give 4 and 7).
TEST(RepetitionsTest, LongDigitRunsWithCancellingExponents) {
  // head, then count copies of digit, then tail.
  const auto run = [](std::string head, std::size_t count, char digit, const char* tail) {
    head.append(count, digit);
    head += tail;
    return head;
  };
  const std::vector<std::pair<std::string, std::uint64_t>> cases{
      {run("3", 4900, '0', "e-4900"), 3},
      {run("6", 4900, '0', "e-4900"), 6},
      {run("12", 3000, '0', "e-3000"), 12},
      {run("0.", 3000, '0', "25e3002"), 25},
      {run("1", 2000, '0', ".5e-2000"), 1},
      {run("", 3000, '9', "e-3000"), 1},
      {run(run("7", 1000, '0', "."), 1000, '0', "e-1000"), 7},
  };
  for (const auto& [text, runs] : cases) {
    EXPECT_EQ(redup::repetitions_of(store_count(parse_count(text.c_str()))), runs) << text.size() << " characters";
  }
}

TEST(RepetitionsTest, RandomCountsAgreeWithTheStepwiseLoop) {
  std::mt19937_64 random(20261230);
  for (int trial = 0; trial < 300; ++trial) {
    const double count = std::uniform_real_distribution<double>(-2.0, 3000.0)(random);
    EXPECT_EQ(redup::repetitions_of(count), repetitions_stepwise(count)) << count;
  }
}

}  // namespace
