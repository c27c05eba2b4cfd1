// COLPLUCK's pass over the input against read_line and cut_line_feed until
// nothing comes back: the same texts, the same reads, the same flags, and
// the stream left where read_line leaves it. Then the pass with its
// extraction against writing each line's selections one character at a
// time as soon as it is read: the same writes between the same reads.
//
// Input: the platform, the piece size max, a few sets, then standard input.
#include <string>
#include <vector>

#include "bulk_forms.h"
#include "colpluck/line_reader.h"
#include "equivalence.h"
#include "references.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const platform_trace::Platform platform = fuzz::draw_platform(input);
  const int max = input.ConsumeBool() ? colpluck::MAX_LINE : input.ConsumeIntegralInRange<int>(1, 3000);
  colpluck::SetTable table;
  const std::size_t sets = input.ConsumeIntegralInRange<std::size_t>(1, 4);
  for (std::size_t index = 0; index < sets; ++index) {
    const auto position = input.ConsumeIntegralInRange<int>(0, 200);
    // Line breaks up to just past the writer's short piece (8 pairs).
    const auto length = input.ConsumeIntegralInRange<int>(1, position == 0 ? 10 : 200);
    table[index] = {static_cast<std::int16_t>(position), static_cast<std::int16_t>(length)};
  }
  table[sets].length = 0;
  const std::string bytes = input.ConsumeRemainingBytesAsString();

  std::vector<std::string> plain_texts;
  std::vector<std::string> pass_texts;
  const platform_trace::Trace plain = platform_trace::traced(platform, bytes, [&] {
    plain_texts = references::line_columns(max);
    references::note_input_left(plain_texts);
  });
  const platform_trace::Trace pass = platform_trace::traced(platform, bytes, [&] {
    pass_texts = bulk_forms::line_columns(max);
    references::note_input_left(pass_texts);
  });
  fuzz::require(pass_texts == plain_texts, "the pass gives the texts read_line gives");
  fuzz::require_same(pass, plain, "the pass reads as read_line does");
  const platform_trace::Trace plain_extraction =
      platform_trace::traced(platform, bytes, [&] { references::extract_input(max, table); });
  const platform_trace::Trace extraction =
      platform_trace::traced(platform, bytes, [&] { bulk_forms::extract_input(max, table); });
  fuzz::require_same(extraction, plain_extraction, "the pass writes as line by line extraction does");
  return 0;
}
