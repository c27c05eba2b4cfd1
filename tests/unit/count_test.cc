// REDUP's count: conversion, rounding to a double and the decrement.
#include <gtest/gtest.h>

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
        // 32768 is -32768, far below anything a long double holds.
        Conversion{"1e65537", 10.0}, Conversion{"7e65536", 7.0}, Conversion{"1e32768", 0.0},
        Conversion{"1e-65535", 10.0}, Conversion{"1000000000000000000000e-20", 10.0}));

TEST(ParseCountTest, DecimalExponentFromFractionDigitsWraps) {
  // 32769 digits after the point drop the decimal exponent past -32768 to
  // +32767: the value grows instead of shrinking.
  const std::string text = "0." + std::string(32768, '0') + "1";
  EXPECT_EQ(store_count(parse_count(text.c_str())), HUGE_VAL);
}

TEST(StoreCountTest, HalfwayGoesToTheOddNeighbour) {
  const long double two53 = 9007199254740992.0L;
  EXPECT_EQ(store_count(two53 + 1), 9007199254740994.0);  // not the even 2^53
  EXPECT_EQ(store_count(two53 + 3), 9007199254740994.0);  // 2^53 + 4 would be even
  EXPECT_EQ(store_count(two53 + 1.25L), 9007199254740994.0);
  EXPECT_EQ(store_count(two53 + 0.75L), 9007199254740992.0);
  EXPECT_EQ(store_count(-(two53 + 1)), -9007199254740994.0);
}

TEST(StoreCountTest, JustAboveTheLargestDoubleIsInfinite) {
  EXPECT_EQ(store_count(static_cast<long double>(DBL_MAX)), DBL_MAX);
  EXPECT_EQ(store_count(std::nextafter(static_cast<long double>(DBL_MAX), HUGE_VALL)), HUGE_VAL);
  EXPECT_EQ(store_count(static_cast<long double>(DBL_MIN) / 2), DBL_MIN);
}

TEST(LowerCountTest, CountsFractionsUp) {
  for (const auto& [text, repetitions] : {std::pair{"0.001", 1}, {"2.5", 3}, {"6", 6}, {"1e-400", 1}}) {
    int runs = 0;
    for (double count = store_count(parse_count(text)); count > 0.0; count = lower_count(count)) ++runs;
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

// The count's loop one decrement at a time, as a run would take it: the
// reference for repetitions_of. Nothing for a count that a decrement no
// longer changes.
std::optional<std::uint64_t> repetitions_stepwise(double count) {
  std::uint64_t runs = 0;
  for (; count > 0.0; ++runs) {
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
