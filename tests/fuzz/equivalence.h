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
  const auto flags = input.ConsumeIntegral<std::uint8_t>();
  platform.input_is_terminal = (flags & 1) != 0;
  platform.output_is_terminal = (flags & 2) != 0;
  platform.refuse_memory = (flags & 4) != 0;
  platform.refuse_seek = (flags & 8) != 0;
  if ((flags & 16) != 0) platform.writes_before_failure = input.ConsumeIntegralInRange<long>(0, 6);
  if ((flags & 32) != 0) platform.read_chunk = input.ConsumeIntegralInRange<std::size_t>(1, 1500);
  if ((flags & 64) != 0) platform.read_failure_at = input.ConsumeIntegralInRange<long>(0, 5000);
  return platform;
}

/// The bulk path's trace equals the per-character form's.
inline void require_same(const platform_trace::Trace& bulk, const platform_trace::Trace& plain, const char* what) {
  require(bulk == plain, what);
}

}  // namespace fuzz
