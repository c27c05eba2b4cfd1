// One line's extraction against an obviously correct model, through the
// recording platform.
//
// Input: a count of sets, three bytes per set, then the line's text.
#include <algorithm>
#include <string>

#include "colpluck/extract_line.h"
#include "colpluck/line_reader.h"
#include "fake_platform.h"
#include "property.h"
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
  if (size == 0) return 0;
  const std::size_t sets = data[0] % 17;
  if (size < 1 + sets * 3) return 0;
  colpluck::SetTable table;
  for (std::size_t index = 0; index < sets; ++index) {
    const std::uint8_t* bytes = data + 1 + index * 3;
    // Mostly short columns, now and then up to the largest.
    const int scale = bytes[0] & 0x80 ? colpluck::MAX_COLUMN : 48;
    const int position = (bytes[1] | (bytes[0] & 0x7f) << 8) % (scale + 1);
    const int length = 1 + (bytes[2] | (bytes[0] & 0x0f) << 8) % scale;
    table[index] = {static_cast<std::int16_t>(position), static_cast<std::int16_t>(length)};
  }
  table[sets].length = 0;

  // A text as read_line leaves it: a line feed, if any, only at its end.
  std::string text(reinterpret_cast<const char*>(data + 1 + sets * 3), size - 1 - sets * 3);
  if (!text.empty()) std::replace(text.begin(), text.end() - 1, '\n', 'n');
  std::string line = text.substr(0, text.find('\0'));
  if (!line.empty() && line.back() == '\n') line.pop_back();
  text.push_back('\0');
  const int length = colpluck::cut_line_feed(text.data());
  fuzz::require(length == static_cast<int>(line.size()), "the length stops at the NUL, without a final LF");

  fake_platform::reset();
  colpluck::extract_line(text.data(), length, table);
  toolframe::flush_output(toolframe::stdout);
  fuzz::require(fake_platform::written(1) == model_output(line, table), "the selections in table order");
  fake_platform::reset();
  return 0;
}
