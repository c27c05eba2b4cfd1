// The sets settled once, before the pass, into the writes they make: what
// a line then costs depends on its length alone.
#pragma once

#include <array>
#include <span>

#include "line_columns.h"
#include "set_table.h"

namespace colpluck {

/// One set's writes for a line: columns [first, end) of the line, counted
/// from 0 and stopping at its end, then break_bytes bytes of ready-made
/// CR LF pairs. A column set takes the line breaks of an asterisk set just
/// after it; an asterisk set with none before it has first == end == 0.
struct ExtractStep {
  int first;
  int end;
  int break_bytes;
};

struct ExtractionPlan {
  /// steps[0, step_count) in table order.
  std::array<ExtractStep, MAX_SETS> steps;
  int step_count;
  /// CR LF pairs, as many as the largest asterisk set writes, and at least
  /// a short piece's worth (RunWriter::SHORT_PIECE bytes).
  std::array<unsigned char, 2 * MAX_COLUMN> line_breaks;
};

/// Settles plan from the sets of table.
void settle_plan(const SetTable& table, ExtractionPlan& plan);

/// What extract_line writes for each of lines, in order.
void extract_lines(std::span<const LineColumns> lines, const ExtractionPlan& plan);

}  // namespace colpluck
