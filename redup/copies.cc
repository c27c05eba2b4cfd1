// The copies REDUP writes: its input replayed, its text repeated.
#include "copies.h"

#include <cstring>

#include "join_words.h"
#include "toolframe/stream.h"

namespace redup {

namespace {

// Room for the text as the stream writes it (a carriage return before each
// line feed) and for as many whole copies of it as fit a few blocks.
constexpr std::size_t RAW_TEXT_SIZE = 2 * MAX_TEXT;
constexpr std::size_t CHUNK_SIZE = 4 * toolframe::STREAM_BLOCK_SIZE;

}  // namespace

void replay_input() {
  toolframe::rewind_input();
  for (;;) {
    const auto pending = toolframe::buffered_input(toolframe::stdin);
    if (!pending.empty()) {
      const auto* mark =
          static_cast<const unsigned char*>(std::memchr(pending.data(), toolframe::EOF_MARK, pending.size()));
      const std::size_t run = mark != nullptr ? static_cast<std::size_t>(mark - pending.data()) : pending.size();
      toolframe::put_raw_run(pending.data(), run, toolframe::stdout);
      toolframe::skip_input(toolframe::stdin, mark != nullptr ? run + 1 : run);
      if (mark != nullptr) return;
      continue;
    }
    const int byte = toolframe::get_raw_char(toolframe::stdin);
    if (byte < 0 || byte == toolframe::EOF_MARK) return;
    toolframe::put_raw_char(byte, toolframe::stdout);
  }
}

void write_text_copies(const char* text, std::optional<std::uint64_t> total) {
  unsigned char raw[RAW_TEXT_SIZE];
  std::size_t raw_size = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '\n') raw[raw_size++] = '\r';
    raw[raw_size++] = static_cast<unsigned char>(*c);
  }
  unsigned char chunk[CHUNK_SIZE];
  const std::size_t copies = raw_size > 0 ? CHUNK_SIZE / raw_size : 1;
  for (std::size_t copy = 0; copy < copies; ++copy) std::memcpy(chunk + copy * raw_size, raw, raw_size);

  if (!total) {
    for (;;) toolframe::put_raw_run(chunk, copies * raw_size, toolframe::stdout);
  }
  std::uint64_t left = *total;
  for (; left >= copies; left -= copies) toolframe::put_raw_run(chunk, copies * raw_size, toolframe::stdout);
  for (; left > 0; --left) toolframe::put_raw_run(raw, raw_size, toolframe::stdout);
}

}  // namespace redup
