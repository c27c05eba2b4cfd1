// One line's share of the output: the selected columns and line breaks.
#pragma once

#include "set_table.h"

namespace colpluck {

/// The length of the text in line up to its first NUL, without a final line
/// feed, which is cut off (replaced by a NUL).
int line_length(char* line);

/// Writes, set after set in table order, the columns each set selects from
/// the length bytes of line, or its line breaks, to standard output. A set
/// stops at the end of the line; one that starts beyond it writes nothing.
/// The length bytes hold no line feed, as read_line and line_length leave
/// them, so every selected byte goes out unchanged.
void extract_line(const char* line, int length, const SetTable& table);

}  // namespace colpluck
