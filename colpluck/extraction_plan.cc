// Settling the sets into steps, and the extraction of a batch of lines
// through them.
#include "extraction_plan.h"

#include <algorithm>
#include <cstddef>

#include "toolframe/stream.h"

namespace colpluck {

namespace {

using toolframe::RunWriter;

const unsigned char* bytes_of(const LineColumns& line) { return reinterpret_cast<const unsigned char*>(line.bytes); }

// Each plan's shape has a loop of its own, out of line, with its step in
// registers: writes into the block may not make the compiler read it again.

// One column set alone.
[[gnu::noinline]] void extract_columns(std::span<const LineColumns> lines, const ExtractStep step) {
  RunWriter out(toolframe::stdout);
  for (const LineColumns& line : lines) {
    const int size = std::min(line.length, step.end) - step.first;
    if (size > 0) out.put(bytes_of(line) + step.first, static_cast<std::size_t>(size));
  }
}

// One column set and a few line breaks: a column run and CR LF pairs.
[[gnu::noinline]] void extract_columns_and_breaks(std::span<const LineColumns> lines, const ExtractStep step,
                                                  const unsigned char* breaks) {
  RunWriter out(toolframe::stdout);
  const auto break_bytes = static_cast<std::size_t>(step.break_bytes);
  for (const LineColumns& line : lines) {
    const int size = std::min(line.length, step.end) - step.first;
    if (size > 0) {
      out.put_pair_short(bytes_of(line) + step.first, static_cast<std::size_t>(size), breaks, break_bytes);
    } else {
      out.put(breaks, break_bytes);
    }
  }
}

// Any plan: every step, line after line.
[[gnu::noinline]] void extract_steps(std::span<const LineColumns> lines, const ExtractStep* first_step,
                                     const ExtractStep* end_step, const unsigned char* breaks) {
  RunWriter out(toolframe::stdout);
  for (const LineColumns& line : lines) {
    const unsigned char* const bytes = bytes_of(line);
    const int length = line.length;
    for (const ExtractStep* step = first_step; step != end_step; ++step) {
      const int columns = std::min(length, step->end) - step->first;
      const auto break_bytes = static_cast<std::size_t>(step->break_bytes);
      if (columns > 0) {
        const unsigned char* const from = bytes + step->first;
        const auto size = static_cast<std::size_t>(columns);
        if (break_bytes == 0) {
          out.put(from, size);
        } else if (break_bytes <= RunWriter::SHORT_PIECE) {
          out.put_pair_short(from, size, breaks, break_bytes);
        } else {
          out.put_pair(from, size, breaks, break_bytes);
        }
      } else if (break_bytes > 0) {
        out.put(breaks, break_bytes);
      }
    }
  }
}

}  // namespace

void settle_plan(const SetTable& table, ExtractionPlan& plan) {
  int count = 0;
  int most_breaks = 0;
  for (const ExtractSet* set = table.data(); set->length != 0; ++set) {
    if (set->position == 0) {
      most_breaks = std::max<int>(most_breaks, set->length);
      // The line breaks go with the column set just before, if it has none yet.
      const bool joins = count > 0 && plan.steps[count - 1].break_bytes == 0 && plan.steps[count - 1].end > 0;
      if (joins) {
        plan.steps[count - 1].break_bytes = 2 * set->length;
      } else {
        plan.steps[count++] = {0, 0, 2 * set->length};
      }
      continue;
    }
    plan.steps[count++] = {set->position - 1, set->position - 1 + set->length, 0};
  }
  plan.step_count = count;
  // At least a short piece's worth, which the writer may copy whole.
  const int pairs = std::max<int>(most_breaks, toolframe::RunWriter::SHORT_PIECE / 2);
  for (int pair = 0; pair < pairs; ++pair) {
    plan.line_breaks[2 * pair] = '\r';
    plan.line_breaks[2 * pair + 1] = '\n';
  }
}

void extract_lines(std::span<const LineColumns> lines, const ExtractionPlan& plan) {
  const ExtractStep* const steps = plan.steps.data();
  // The commonest plans: one column set, alone or with a few line breaks.
  if (plan.step_count == 1 && steps->first < steps->end) {
    if (steps->break_bytes == 0) {
      extract_columns(lines, *steps);
      return;
    }
    if (steps->break_bytes <= static_cast<int>(RunWriter::SHORT_PIECE)) {
      extract_columns_and_breaks(lines, *steps, plan.line_breaks.data());
      return;
    }
  }
  extract_steps(lines, steps, steps + plan.step_count, plan.line_breaks.data());
}

}  // namespace colpluck
