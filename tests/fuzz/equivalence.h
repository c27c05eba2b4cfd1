// What the equivalence targets share: a platform drawn from the input, and
// the requirement that a bulk path and its per-character form leave the
// system the same trace.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>

#include "platform_trace.h"
#include "property.h"

namespace fuzz {

/// Terminals on either end, no memory for blocks, a refused rewind, writes
/// that fail after a few, reads of at most n bytes, a read that fails at
/// some offset: each drawn from the input.
inline platform_trace::Platform draw_platform(FuzzedDataProvider& input) {
  platform_trace::Platform platform;
  // Each one in eight runs, most of them together rarely: the terminals and
  // a stream without memory write a byte at a time and cost the most.
  const auto flags = input.ConsumeIntegral<std::uint32_t>();
  const auto one_in_eight = [flags](int field) { return ((flags >> (3 * field)) & 7) == 0; };
  platform.input_is_terminal = one_in_eight(0);
  platform.output_is_terminal = one_in_eight(1);
  platform.refuse_memory = one_in_eight(2);
  platform.refuse_seek = one_in_eight(3);
  if (one_in_eight(4)) platform.writes_before_failure = input.ConsumeIntegralInRange<std::size_t>(0, 6);
  if (!one_in_eight(5) && !one_in_eight(6)) platform.read_chunk = input.ConsumeIntegralInRange<std::size_t>(1, 1500);
  if (one_in_eight(7)) platform.read_failure_at = input.ConsumeIntegralInRange<std::size_t>(0, 5000);
  return platform;
}

/// The bulk path's trace equals the per-character form's.
inline void require_same(const platform_trace::Trace& bulk, const platform_trace::Trace& plain, const char* what) {
  require(bulk == plain, what);
}

}  // namespace fuzz
