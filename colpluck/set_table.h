// The position/length pairs of COLPLUCK's command line.
#pragma once

#include <array>
#include <cstdint>

namespace colpluck {

/// The most position/length pairs one run accepts.
inline constexpr int MAX_SETS = 1000;
/// The largest position and the largest length.
inline constexpr int MAX_COLUMN = 30000;
/// The most characters a numeric argument may have, sign and any trailing
/// characters included.
inline constexpr int MAX_NUMBER_CHARS = 5;

/// One pair: a run of columns to copy, or (position 0) line breaks to write.
struct ExtractSet {
  /// 0 for an asterisk set, otherwise the first column to copy, from 1.
  std::int16_t position;
  /// Columns to copy, or line breaks to write; 0 only in the ending entry.
  std::int16_t length;
};

/// The sets in command-line order, ended by an entry whose length is 0.
using SetTable = std::array<ExtractSet, MAX_SETS + 1>;

enum SetError {
  SET_OK = 0,
  /// Fewer than two arguments, or an odd number of them.
  SET_BAD_COUNT = 1,
  SET_BAD_LENGTH = 2,
  SET_BAD_POSITION = 3,
  /// More than MAX_SETS pairs.
  SET_TOO_MANY = 4,
};

/// Fills table from the arguments [first, last), which follow the program's
/// name. The result speaks of the first pair that holds anything wrong; in
/// that pair a bad length wins over a bad position. Later pairs are never
/// examined.
SetError parse_sets(char* const* first, char* const* last, SetTable& table);

}  // namespace colpluck
