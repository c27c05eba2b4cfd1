// REDUP's count against the x87 itself: random texts of every shape, the
// points halfway between doubles, both formats' subnormal ranges and the
// doubles' ends, with the bits of every result compared.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "redup/count.h"
#include "x87_count.h"

namespace {

std::string shown(const x87_count::Results& r) {
  char text[128];
  std::snprintf(text, sizeof text, "{%d, 0x%04x, 0x%016llx} %a, lowered %a", r.value.negative, r.value.exponent,
                static_cast<unsigned long long>(r.value.significand), r.stored, r.lowered);
  return text;
}

// Fails the test, with both sides, when the software differs from the x87.
int differences = 0;
void expect_same(const std::string& text) {
  const x87_count::Results hardware = x87_count::of_text(text.c_str());
  const x87_count::Results software = x87_count::of_software(text.c_str());
  if (x87_count::same_bits(hardware, software)) return;
  ++differences;
  ADD_FAILURE() << "text \"" << (text.size() > 60 ? text.substr(0, 60) + "..." : text) << "\" (" << text.size()
                << " characters)\n  x87:      " << shown(hardware) << "\n  software: " << shown(software);
}

class Draw {
 public:
  explicit Draw(std::uint64_t seed) : random_(seed) {}
  std::uint64_t below(std::uint64_t n) { return random_() % n; }
  int between(int low, int high) { return low + static_cast<int>(below(static_cast<std::uint64_t>(high - low + 1))); }

  // Up to count digits, runs of 0 and 9 as likely as any other digit.
  std::string digits(std::size_t count) {
    std::string text;
    for (std::size_t index = 0; index < count; ++index) {
      const auto kind = below(4);
      text += kind == 0 ? '0' : kind == 1 ? '9' : static_cast<char>('0' + below(10));
    }
    return text;
  }

  // A sign or blanks in front, digits with a point somewhere or none, and
  // an exponent of any size, the 16-bit wrap included.
  std::string text() {
    std::string text = below(8) == 0 ? " \t" : "";
    if (below(6) == 0) text += below(2) ? '-' : '+';
    std::string mantissa = digits(1 + below(below(4) == 0 ? 400 : 30));
    if (below(3) != 0) mantissa.insert(mantissa.begin() + static_cast<std::ptrdiff_t>(below(mantissa.size() + 1)), '.');
    text += mantissa;
    int exponent = 0;
    switch (below(7)) {
      case 0: break;
      case 1: exponent = between(-30, 30); break;
      case 2: exponent = between(-330, 330); break;
      case 3: exponent = between(-4960, -4920); break;  // the extended subnormals
      case 4: exponent = between(-5000, 5000); break;
      case 5: exponent = between(-99999, 99999); break;  // the 16-bit wrap
      default: exponent = between(-32768, 32767); break;
    }
    if (exponent != 0 || below(10) == 0) {
      text += below(2) ? 'e' : 'E';
      text += std::to_string(exponent);
    }
    return text;
  }

  double any_double() { return std::bit_cast<double>(random_() % 0x7ff0000000000000); }

 private:
  std::mt19937_64 random_;
};

// value in decimal with digits significant digits, exactly as printed.
std::string decimal(long double value, int digits) {
  std::string text(80, '\0');
  text.resize(static_cast<std::size_t>(std::snprintf(text.data(), text.size(), "%.*Le", digits - 1, value)));
  return text;
}

TEST(CountX87Test, RandomTextsGiveTheX87sBits) {
  Draw draw(20261230);
  for (int trial = 0; trial < 6000; ++trial) expect_same(draw.text());
  EXPECT_EQ(differences, 0);
}

TEST(CountX87Test, PointsHalfwayBetweenDoublesGiveTheX87sBits) {
  Draw draw(5318008);
  for (int trial = 0; trial < 1500; ++trial) {
    const double low = draw.any_double();
    const double high = std::nextafter(low, HUGE_VAL);
    // Exact in 64 bits: the halfway point, and a whisker either side.
    const long double halfway = (static_cast<long double>(low) + high) / 2;
    for (const int digits : {17, 19, 21, 25, 40}) expect_same(decimal(halfway, digits));
    expect_same(decimal(std::nextafter(halfway, 0.0L), 21));
    expect_same(decimal(std::nextafter(halfway, HUGE_VALL), 21));
  }
  // Integers halfway between doubles of 2^53 to 2^64 are exact digit runs.
  for (int trial = 0; trial < 500; ++trial) {
    const int scale = draw.between(1, 11);
    const std::uint64_t odd = (std::uint64_t{1} << 52 | draw.below(std::uint64_t{1} << 52)) * 2 + 1;
    expect_same(std::to_string(odd << (scale - 1)));
  }
  EXPECT_EQ(differences, 0);
}

TEST(CountX87Test, TheFormatsEndsGiveTheX87sBits) {
  Draw draw(4951);
  const std::vector<long double> ends{DBL_MAX, DBL_MIN, DBL_TRUE_MIN, LDBL_MAX, LDBL_MIN, LDBL_TRUE_MIN};
  for (const long double end : ends) {
    for (const long double toward : {0.0L, HUGE_VALL}) {
      long double value = end;
      for (int step = 0; step < 4; ++step, value = std::nextafter(value, toward)) {
        for (const int digits : {17, 20, 22, 30}) expect_same(decimal(value, digits));
      }
    }
  }
  // Halfway from the largest double to 2^1024, where the clamp decides.
  const long double halfway = (static_cast<long double>(DBL_MAX) + 0x1p1024L) / 2;
  for (const int digits : {17, 20, 25}) expect_same(decimal(halfway, digits));
  // Subnormals whose last unit hangs on the division by ten's carried
  // remainder, which random draws seldom reach.
  for (const char* text : {"461858316699954300e-4950", "565163537050e-4944"}) expect_same(text);
  // The subnormal ranges of both formats, at random.
  for (int trial = 0; trial < 600; ++trial) {
    const int exponent = trial % 2 == 0 ? draw.between(-4955, -4925) : draw.between(-330, -300);
    expect_same(draw.digits(1 + draw.below(25)) + "e" + std::to_string(exponent));
  }
  EXPECT_EQ(differences, 0);
}

TEST(CountX87Test, DecrementsGiveTheX87sBits) {
  Draw draw(253);
  const auto check = [](double count) {
    const double hardware = x87_count::lowered(count);
    const double software = redup::lower_count(count);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(hardware), std::bit_cast<std::uint64_t>(software))
        << std::hexfloat << count << ": x87 " << hardware << ", software " << software;
  };
  for (int trial = 0; trial < 20000; ++trial) {
    switch (trial % 4) {
      case 0: check(std::bit_cast<double>(0x4340000000000000 + draw.below(0x00c0000000000000))); break;  // 2^53 to 2^65
      case 1: check(std::bit_cast<double>(1 + draw.below(0x3fe0000000000000))); break;  // below a half
      case 2: check(std::bit_cast<double>(0x3fe0000000000000 + draw.below(0x0360000000000000))); break;  // to 2^53
      default: check(std::bit_cast<double>(1 + draw.below(0x7ff0000000000000))); break;  // anywhere, infinity too
    }
  }
}

}  // namespace
