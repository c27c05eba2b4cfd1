// One line's extraction against an obviously correct model of its output,
// and, write for write, against the per-character form, for up to 1000
// sets, whatever the platform: as extract_line makes it, and through the
// plan, alone and as a batch of copies of the line.
//
// Input: the platform, a count of sets, a few bytes per set (sets beyond
// what the input holds repeat the first ones), the copies, then the line's
// text.
#include <algorithm>
#include <string>
#include <vector>

#include "bulk_forms.h"
#include "colpluck/extract_line.h"
#include "colpluck/line_reader.h"
#include "equivalence.h"
#include "fake_platform.h"
#include "references.h"
#include "toolframe/stream.h"

namespace {

std::string model_output(const std::string& line, const colpluck::SetTable& table) {
  std::string out;
  for (const colpluck::ExtractSet& set : table) {
    if (set.length == 0) break;
    if (set.position == 0) {
      for (int index = 0; index < set.length; ++index) out += "\r\n";
      continue;
    }
    if (static_cast<std::size_t>(set.position) > line.size()) continue;
    out += line.substr(set.position - 1, set.length);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const platform_trace::Platform platform = fuzz::draw_platform(input);
  // Mostly a few sets, now and then up to the most a table holds.
  const std::size_t sets = input.ConsumeBool() ? input.ConsumeIntegralInRange<std::size_t>(0, 16)
                                               : input.ConsumeIntegralInRange<std::size_t>(0, colpluck::MAX_SETS);
  colpluck::SetTable table;
  std::vector<colpluck::ExtractSet> drawn;
  bool long_breaks = false;
  for (std::size_t index = 0; index < sets; ++index) {
    if (input.remaining_bytes() < 4 || index >= 64) {
      table[index] = drawn.empty() ? colpluck::ExtractSet{1, 1} : drawn[index % drawn.size()];
      continue;
    }
    const auto scale = input.ConsumeBool() ? colpluck::MAX_COLUMN : 48;
    const bool asterisk = input.ConsumeIntegralInRange<int>(0, 3) == 0;
    const auto position = asterisk ? 0 : input.ConsumeIntegralInRange<int>(1, scale);
    // Asterisk sets of up to the longest now and then, where the sets are
    // few, else of up to just past the writer's short piece (8 pairs).
    const auto breaks = sets <= 4 && scale == colpluck::MAX_COLUMN ? colpluck::MAX_COLUMN : 10;
    const auto length = input.ConsumeIntegralInRange<int>(1, asterisk ? breaks : scale);
    table[index] = {static_cast<std::int16_t>(position), static_cast<std::int16_t>(length)};
    drawn.push_back(table[index]);
    long_breaks = long_breaks || (asterisk && length > 10);
  }
  table[sets].length = 0;

  // Batches of many lines, where many sets or long line breaks would not
  // make them slow.
  const std::size_t copies = input.ConsumeIntegralInRange<std::size_t>(1, sets > 16 || long_breaks ? 3 : 40);

  // A text as read_line leaves it: a line feed, if any, only at its end.
  // With many sets a short line says as much and costs less.
  std::string text = input.ConsumeRemainingBytesAsString();
  if (sets > 16 && text.size() > 64) text.resize(64);
  if (!text.empty()) std::replace(text.begin(), text.end() - 1, '\n', 'n');
  std::string line = text.substr(0, text.find('\0'));
  if (!line.empty() && line.back() == '\n') line.pop_back();
  text.push_back('\0');
  const int length = colpluck::cut_line_feed(text.data());
  fuzz::require(length == static_cast<int>(line.size()), "the length stops at the NUL, without a final LF");

  std::string written;
  const platform_trace::Trace bulk = platform_trace::traced(platform, "", [&] {
    colpluck::extract_line(text.data(), length, table);
    toolframe::flush_output(toolframe::stdout);
    written = fake_platform::written(1);
  });
  const platform_trace::Trace plain = platform_trace::traced(platform, "", [&] { references::extract_characters(line, table); });
  fuzz::require_same(bulk, plain, "the extraction writes as one character at a time does");
  const platform_trace::Trace planned =
      platform_trace::traced(platform, "", [&] { bulk_forms::extract_planned(line, table, 1); });
  fuzz::require_same(planned, plain, "the planned extraction writes as one character at a time does");
  const platform_trace::Trace plain_copies = platform_trace::traced(platform, "", [&] {
    for (std::size_t copy = 0; copy < copies; ++copy) references::extract_characters(line, table);
  });
  const platform_trace::Trace planned_copies =
      platform_trace::traced(platform, "", [&] { bulk_forms::extract_planned(line, table, copies); });
  fuzz::require_same(planned_copies, plain_copies, "a batch of lines writes as each line's characters do");
  const bool everything_written = platform.writes_before_failure == fake_platform::NEVER;
  if (everything_written) fuzz::require(written == model_output(line, table), "the selections in table order");
  return 0;
}
