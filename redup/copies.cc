// The copies REDUP writes: its input replayed, its text repeated.
#include "copies.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "join_words.h"
#include "toolframe/stream.h"

namespace redup {

namespace {

// Whole copies of the text, as many as fit, are handed to the stream at a
// time.
constexpr std::size_t CHUNK_SIZE = 4 * toolframe::STREAM_BLOCK_SIZE;
static_assert(CHUNK_SIZE >= MAX_TEXT, "a chunk holds at least one copy");

}  // namespace

void replay_input() {
  toolframe::rewind_input();
  for (;;) {
    const auto run = toolframe::input_run(toolframe::stdin);
    if (run.empty()) return;
    const auto* mark = static_cast<const unsigned char*>(std::memchr(run.data(), toolframe::EOF_MARK, run.size()));
    const std::size_t size = mark != nullptr ? static_cast<std::size_t>(mark - run.data()) : run.size();
    toolframe::put_raw_run(run.data(), size, toolframe::stdout);
    // The 26 is taken, not written.
    toolframe::skip_input(toolframe::stdin, mark != nullptr ? size + 1 : size);
    if (mark != nullptr) return;
  }
}

void write_text_copies(const char* text, std::optional<std::uint64_t> total) {
  const std::size_t size = std::strlen(text);
  if (size == 0) return;
  // As many copies as a chunk holds, or as are wanted if fewer, laid out
  // by doubling what is there.
  char chunk[CHUNK_SIZE];
  const std::size_t copies = std::min<std::uint64_t>(CHUNK_SIZE / size, total.value_or(UINT64_MAX));
  if (copies == 0) return;
  std::memcpy(chunk, text, size);
  for (std::size_t laid = 1; laid < copies;) {
    const std::size_t more = std::min(laid, copies - laid);
    std::memcpy(chunk + laid * size, chunk, more * size);
    laid += more;
  }

  // Once the output has failed for good nothing more can reach it, so an
  // endless count ends there too.
  const auto failed = [] { return toolframe::stdout.write_error; };
  if (!total) {
    while (!failed()) toolframe::put_text_run(chunk, copies * size, toolframe::stdout);
    return;
  }
  std::uint64_t left = *total;
  for (; left >= copies && !failed(); left -= copies) toolframe::put_text_run(chunk, copies * size, toolframe::stdout);
  if (!failed()) toolframe::put_text_run(chunk, left * size, toolframe::stdout);
}

}  // namespace redup
