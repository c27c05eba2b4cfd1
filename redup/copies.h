// The copies REDUP writes to standard output.
#pragma once

#include <cstdint>
#include <optional>

namespace redup {

/// Standard input from its first byte up to its end or byte 26 (taken, not
/// written). Whole buffered runs are copied at a time. The input is never
/// held in memory, so a pipe, which cannot be rewound, is copied once.
void replay_input();

/// text (at most MAX_TEXT characters) total times, endlessly without a
/// total, written as put_text would write it, many copies at a time through
/// put_text_run: the stream sees the same bytes in the same order. Stops
/// early once standard output has failed, when nothing more can reach it.
void write_text_copies(const char* text, std::optional<std::uint64_t> total);

}  // namespace redup
