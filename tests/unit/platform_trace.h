// Running a piece of the frame over the recording platform, set up as one
// trial draws it, and what the system saw: the ground on which the bulk
// paths are held to the per-character operations they replace.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "fake_platform.h"

namespace platform_trace {

/// How the system behaves for one trial (NEVER: no limit, no failure).
struct Platform {
  bool input_is_terminal = false;
  bool output_is_terminal = false;
  bool refuse_memory = false;
  std::size_t writes_before_failure = fake_platform::NEVER;
  std::size_t read_chunk = fake_platform::NEVER;
  std::size_t read_failure_at = fake_platform::NEVER;
  bool refuse_seek = false;
};

/// What the system saw: every write (handle, bytes, accepted), the size of
/// every read and how many writes came before it, the seeks.
struct Trace {
  std::vector<fake_platform::Write> writes;
  std::vector<std::size_t> read_sizes;
  std::vector<std::size_t> writes_before_read;
  int seeks = 0;
  bool operator==(const Trace&) const = default;
};

/// Runs body on fresh streams over the platform with input on handle 0,
/// flushes standard output and returns what the system saw. The line
/// reader's input_ended starts clear.
Trace traced(const Platform& platform, const std::string& input, const std::function<void()>& body);

}  // namespace platform_trace
