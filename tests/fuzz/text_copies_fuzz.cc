// REDUP's many-copies text writes against put_text_char for every character
// of every copy; an endless count on an output that fails must end, with
// the writes that a count just long enough shows.
//
// Input: the platform, the count (or endless), then the text.
#include <algorithm>
#include <optional>
#include <string>

#include "equivalence.h"
#include "redup/copies.h"
#include "redup/join_words.h"
#include "references.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  platform_trace::Platform platform = fuzz::draw_platform(input);
  const bool endless = input.ConsumeBool();
  auto total = input.ConsumeIntegralInRange<std::uint64_t>(0, input.ConsumeBool() ? 5000 : 8);
  std::string text = input.ConsumeRandomLengthString(redup::MAX_TEXT);
  text = text.substr(0, text.find('\0'));
  if (text.empty()) return 0;
  // A chunk of 4 KiB, another and a part cover every boundary; more only
  // repeat them.
  total = std::min<std::uint64_t>(total, 6000 / text.size() + 2);
  if (endless) {
    // Only a failing output ends an endless count; enough copies to pass
    // the failure stand in for it.
    platform.output_is_terminal = false;
    if (platform.writes_before_failure == fake_platform::NEVER) platform.writes_before_failure = 0;
  }
  const std::uint64_t copies =
      endless ? (platform.writes_before_failure + 2) * 1024 / text.size() + 2 : total;
  const platform_trace::Trace plain = platform_trace::traced(platform, "", [&] { references::repeat_text(text, copies); });
  const platform_trace::Trace bulk = platform_trace::traced(platform, "", [&] {
    redup::write_text_copies(text.c_str(), endless ? std::nullopt : std::optional<std::uint64_t>(total));
  });
  fuzz::require_same(bulk, plain, "the copies write as the text written again and again does");
  return 0;
}
