// One line's share of the output: the selected columns and line breaks.
#pragma once

#include <algorithm>

#include "set_table.h"
#include "toolframe/stream.h"

namespace colpluck {

/// Writes, set after set in table order, the columns each set selects from
/// the length bytes of line, or its line breaks, to standard output. A set
/// stops at the end of the line; one that starts beyond it writes nothing.
/// The length bytes hold no line feed, as read_line and cut_line_feed leave
/// them, so every selected byte goes out unchanged.
inline void extract_line(const char* line, int length, const SetTable& table) {
  for (const ExtractSet* set = table.data(); set->length != 0; ++set) {
    if (set->position == 0) {
      for (int breaks = set->length; breaks > 0; --breaks) toolframe::put_text_char('\n', toolframe::stdout);
      continue;
    }
    const int last_column = std::min(length, set->position + set->length - 1);
    // No line feed stands among the columns, so the text write of each byte
    // is a raw one.
    if (last_column >= set->position) {
      toolframe::put_raw_run(reinterpret_cast<const unsigned char*>(line) + set->position - 1,
                             static_cast<std::size_t>(last_column - set->position + 1), toolframe::stdout);
    }
  }
}

}  // namespace colpluck
