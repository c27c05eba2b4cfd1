// A recording stand-in for the frame's system calls, linked in place of
// the platform file so tests can see every system write and inject
// failures, terminals and refused memory.
#pragma once

#include <cstddef>
#include <array>
#include <set>
#include <string>
#include <vector>

namespace fake_platform {

struct Write {
  int handle;
  std::string bytes;
  bool accepted;
  bool operator==(const Write&) const = default;
};

/// Handles 0, 1 and 2: the standard streams are all the frame touches.
inline constexpr std::size_t HANDLES = 3;
inline constexpr std::size_t NEVER = static_cast<std::size_t>(-1);

struct State {
  /// Every write asked for, in order, failed ones included.
  std::vector<Write> writes;
  /// Writes to a handle past this many fail (per handle); write_count
  /// counts them as they come.
  std::array<std::size_t, HANDLES> writes_before_failure{NEVER, NEVER, NEVER};
  std::array<std::size_t, HANDLES> write_count{};

  /// What each handle reads; a read fails once its position reaches
  /// read_failure_at.
  std::array<std::string, HANDLES> input;
  std::array<std::size_t, HANDLES> position{};
  std::array<std::size_t, HANDLES> read_failure_at{NEVER, NEVER, NEVER};
  /// The most bytes one read delivers, as from a pipe.
  std::size_t read_chunk = NEVER;
  /// Sizes asked for by every read, in order, and how many writes came
  /// before each.
  std::vector<std::size_t> read_sizes;
  std::vector<std::size_t> writes_before_read;

  std::set<int> terminals;
  bool refuse_seek = false;
  int seeks = 0;
  /// No memory at all, or none after this many allocations.
  bool refuse_memory = false;
  std::size_t allocations_before_failure = NEVER;
  std::vector<int> closed;
};

/// The fake's state; reset() clears it and gives the frame fresh streams.
State& state();
void reset();

/// The bytes accepted on handle, and the sizes of its writes.
std::string written(int handle);
std::vector<std::size_t> write_sizes(int handle);

/// Runs end, which must end the process through exit_process, and returns
/// the status it ended with; -1 when end returned instead. exit_process
/// jumps back here rather than throwing, so nothing unwinds through the
/// frame's code, which is built without exceptions and may carry no unwind
/// tables; none of the frames it leaves has anything to destroy.
int status_of(void (*end)());

}  // namespace fake_platform
