// REDUP's count: its conversion from text and its arithmetic.
#pragma once

#include <cstdint>
#include <optional>

#include "extended_real.h"

namespace redup {

/// The value of the decimal number that text begins with, after blanks and
/// tabs: an optional sign, digits with at most one point, and an optional
/// exponent ("e" or "E", optional sign, digits). Each digit is taken as
/// value × 10 + digit, and the decimal exponent applied one division or
/// multiplication by 10 at a time, each rounded in the extended format. The
/// exponent digits and the decimal exponent wrap at 16 bits. Trailing
/// characters are ignored; text that does not begin with a number gives 0.
ExtendedReal parse_count(const char* text);

/// Rounds a converted count to a double: to nearest, an exact halfway case to
/// the neighbour whose last mantissa bit is 1. A magnitude above the largest
/// double becomes infinity; a non-zero one below the smallest normal double
/// becomes that smallest normal double. Signs are kept.
double store_count(ExtendedReal value);

/// count - 1 for a positive count. Up to 2^53 it is the double difference
/// (exact from 0.5 on, below that rounded to even); above, it is taken in the
/// extended format and rounded as store_count rounds, so that the result may
/// equal count, and infinity stays infinity: such a count never runs out.
double lower_count(double count);

/// How many times the loop "while count > 0, lower it" runs for count, or
/// nothing for a count that never runs out: the count rounded up, and
/// nothing above 2^53 or for infinity.
std::optional<std::uint64_t> repetitions_of(double count);

}  // namespace redup
