// The count against the x87 itself: for any text, and for the same bytes
// shaped into a number of up to 400 digits with an exponent of any size,
// the bits of the extended value, the stored double and its decrement are
// the x87's in 64-bit precision.
#include <cstddef>
#include <cstdint>
#include <string>

#include "property.h"
#include "x87_count.h"

namespace {

void check(const std::string& text) {
  fuzz::require(x87_count::same_bits(x87_count::of_text(text.c_str()), x87_count::of_software(text.c_str())),
                "the software gives the x87's bits");
}

// [-]digits[.digits][e[-]digits]: the lengths, the point's place and the
// exponent from the first bytes, the digits from the rest; the exponent
// runs past 16 bits, so that its wrap is reached.
std::string shaped_number(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return "";
  const std::size_t length = 1 + (data[0] | (data[1] & 1) << 8) % 400;
  const std::size_t point = data[1] >> 1;
  const long exponent = static_cast<long>(data[2] | data[3] << 8 | (data[4] & 1) << 16) - 65536;
  std::string text = data[4] & 2 ? "-" : "";
  std::size_t next = 5;
  for (std::size_t index = 0; index < length; ++index) {
    if (index == point) text += '.';
    text += static_cast<char>('0' + (next < size ? data[next++] : 0) % 10);
  }
  if (data[4] & 4) text += "e" + std::to_string(exponent);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  check(std::string(reinterpret_cast<const char*>(data), size));
  check(shaped_number(data, size));
  return 0;
}
