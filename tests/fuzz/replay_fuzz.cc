// REDUP's replay against the byte-by-byte copy: the same reads, seeks and
// writes, whatever the input and the platform.
//
// Input: the platform, how many copies, then standard input.
#include <string>

#include "equivalence.h"
#include "redup/copies.h"
#include "references.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const platform_trace::Platform platform = fuzz::draw_platform(input);
  const int copies = input.ConsumeIntegralInRange<int>(1, 4);
  const std::string bytes = input.ConsumeRemainingBytesAsString();
  const platform_trace::Trace plain = platform_trace::traced(platform, bytes, [&] {
    for (int copy = 0; copy < copies; ++copy) references::replay_bytewise();
  });
  const platform_trace::Trace bulk = platform_trace::traced(platform, bytes, [&] {
    for (int copy = 0; copy < copies; ++copy) redup::replay_input();
  });
  fuzz::require_same(bulk, plain, "the replay copies as byte by byte does");
  return 0;
}
