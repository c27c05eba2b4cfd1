// The sets settled once, before the pass, into the writes they make: what
// a line then costs depends on its length alone.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "line_columns.h"
#include "set_table.h"
#include "toolframe/stream.h"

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
  /// CR LF pairs, as many as the largest asterisk set writes.
  std::array<unsigned char, 2 * MAX_COLUMN> line_breaks;
};

/// Settles plan from the sets of table.
void settle_plan(const SetTable& table, ExtractionPlan& plan);

namespace detail {

// One step's writes for a line of length bytes.
inline void write_step(const ExtractStep& step, const unsigned char* bytes, int length, const unsigned char* breaks,
                       toolframe::RunWriter& out) {
  const int columns = std::min(length, step.end) - step.first;
  const auto break_bytes = static_cast<std::size_t>(step.break_bytes);
  if (columns <= 0) {
    out.put(breaks, break_bytes);
  } else if (break_bytes <= toolframe::RunWriter::SHORT_PIECE) {
    out.put_pair_short(bytes + step.first, static_cast<std::size_t>(columns), breaks, break_bytes);
  } else {
    out.put_pair(bytes + step.first, static_cast<std::size_t>(columns), breaks, break_bytes);
  }
}

}  // namespace detail

/// What extract_line writes for each of lines, in order.
inline void extract_lines(std::span<const LineColumns> lines, const ExtractionPlan& plan) {
  toolframe::RunWriter out(toolframe::stdout);
  // The plan in locals: writes into the block may not make them be read again.
  const unsigned char* const breaks = plan.line_breaks.data();
  const auto bytes = [](const LineColumns& line) { return reinterpret_cast<const unsigned char*>(line.bytes); };
  if (plan.step_count == 1) {
    // The commonest plan (one column set, perhaps with its line breaks).
    const ExtractStep step = plan.steps[0];
    for (const LineColumns& line : lines) detail::write_step(step, bytes(line), line.length, breaks, out);
    return;
  }
  const ExtractStep* const first_step = plan.steps.data();
  const ExtractStep* const end_step = first_step + plan.step_count;
  for (const LineColumns& line : lines) {
    const int length = line.length;
    for (const ExtractStep* step = first_step; step != end_step; ++step) {
      detail::write_step(*step, bytes(line), length, breaks, out);
    }
  }
}

}  // namespace colpluck
