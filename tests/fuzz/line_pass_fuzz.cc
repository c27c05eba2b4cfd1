// COLPLUCK's pass over the input against read_line and cut_line_feed until
// nothing comes back: the same texts, the same reads, the same flags, and
// the stream left where read_line leaves it.
//
// Input: the platform, the piece size max, then standard input.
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
  return 0;
}
