// put_raw_run, a RunWriter's pieces and put_text_run against put_raw_char
// and put_text_char for each byte: the same writes reach the system,
// whatever the platform.
//
// Input: the platform, which form (raw, writer, text), the lengths of the
// runs, then their bytes.
#include <string>
#include <vector>

#include "bulk_forms.h"
#include "equivalence.h"
#include "references.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const platform_trace::Platform platform = fuzz::draw_platform(input);
  enum Form { RAW, WRITER, TEXT };
  const auto form = static_cast<Form>(input.ConsumeIntegralInRange<int>(RAW, TEXT));
  const bool text = form == TEXT;
  std::vector<std::size_t> runs(input.ConsumeIntegralInRange<std::size_t>(0, 32));
  for (std::size_t& run : runs) run = input.ConsumeIntegralInRange<std::size_t>(0, input.ConsumeBool() ? 3000 : 40);
  const std::string bytes = input.ConsumeRemainingBytesAsString();

  const platform_trace::Trace plain = platform_trace::traced(platform, "", [&] {
    if (text) {
      references::put_text_characters(bytes);
    } else {
      references::put_raw_bytes(bytes);
    }
  });
  const platform_trace::Trace bulk = platform_trace::traced(platform, "", [&] {
    switch (form) {
      case RAW: bulk_forms::put_raw_runs(bytes, runs); break;
      case WRITER: bulk_forms::put_writer_runs(bytes, runs); break;
      case TEXT: bulk_forms::put_text_runs(bytes, runs); break;
    }
  });
  fuzz::require_same(bulk, plain, "runs write as single characters do");
  return 0;
}
