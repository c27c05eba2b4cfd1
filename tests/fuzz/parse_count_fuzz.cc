// The count conversion: a well-formed extended value, never NaN, and a
// stored count never subnormal for any text; for plain decimal numbers with
// exponents up to 300 either way, the value a library conversion gives.
//
// Input: the text itself, and the same bytes shaped into such a number.
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include "property.h"
#include "redup/count.h"

namespace {

void check_any_text(const std::string& text) {
  const redup::ExtendedReal value = redup::parse_count(text.c_str());
  const bool leading_bit = (value.significand >> 63) != 0;
  fuzz::require(value.exponent == 0 ? !leading_bit : leading_bit, "the leading bit is set exactly for normal values");
  fuzz::require(!value.is_infinite() || value.significand == std::uint64_t{1} << 63, "infinity, never NaN");
  const double count = redup::store_count(value);
  fuzz::require(!std::isnan(count), "the stored count is never NaN");
  fuzz::require(std::fpclassify(count) != FP_SUBNORMAL, "the stored count is never subnormal");
  if (count > 0 && std::isfinite(count)) {
    fuzz::require(redup::lower_count(count) <= count, "the decrement never grows the count");
  }
}

// digits[.digits][e[sign]digits], the digits taken from the bytes and the
// exponent kept within 300 either way.
std::string shaped_number(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return "";
  const std::size_t whole = 1 + data[0] % 25;
  const std::size_t fraction = data[1] % 25;
  const int exponent = static_cast<int>(data[2] | (size > 3 ? data[3] << 8 : 0)) % 601 - 300;
  std::string text;
  std::size_t next = 4;
  const auto digit = [&] { return static_cast<char>('0' + (next < size ? data[next++] : 7) % 10); };
  for (std::size_t index = 0; index < whole; ++index) text += digit();
  if (fraction > 0) {
    text += '.';
    for (std::size_t index = 0; index < fraction; ++index) text += digit();
  }
  if (exponent != 0 || data[1] & 0x80) text += (exponent < 0 ? "e-" : "e+") + std::to_string(std::abs(exponent));
  return text;
}

void check_against_library(const std::string& text) {
  if (text.empty()) return;
  const double expected = static_cast<double>(std::strtold(text.c_str(), nullptr));
  // Outside the normal doubles the stored count is clamped on purpose.
  if (!std::isnormal(expected)) return;
  const double count = redup::store_count(redup::parse_count(text.c_str()));
  fuzz::require(std::fabs(count - expected) <= 1e-15 * std::fabs(expected), "agrees with strtold within 1e-15");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  check_any_text(std::string(reinterpret_cast<const char*>(data), size));
  const std::string number = shaped_number(data, size);
  check_any_text(number);
  check_against_library(number);
  return 0;
}
