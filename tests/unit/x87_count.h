// REDUP's count computed by the x87 itself in 64-bit precision: the
// hardware that the software extended arithmetic is held to, on x86 alone.
#pragma once

#include <cstdint>

#include "redup/extended_real.h"

namespace x87_count {

/// The count's conversion of text, its stored double and lower_count of that
/// double (0 for a stored count that is not positive), each computed with the x87's own long double operations under a
/// control word set to 64-bit precision, rounding to nearest.
struct Results {
  redup::ExtendedReal value;
  double stored;
  double lowered;
};
Results of_text(const char* text);

/// lower_count of count, computed likewise.
double lowered(double count);

/// The bits of the software form's results for text, to compare with
/// of_text's: parse_count, store_count and lower_count.
Results of_software(const char* text);

/// Whether two results have the same bits.
bool same_bits(const Results& a, const Results& b);

}  // namespace x87_count
