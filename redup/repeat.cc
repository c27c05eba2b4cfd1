// REDUP's main routine: the count, the mode and the repetitions.
#include "repeat.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "count.h"
#include "join_words.h"
#include "redup_text.h"
#include "toolframe/exit_status.h"
#include "toolframe/process.h"
#include "toolframe/stream.h"

namespace redup {

namespace {

// Nothing for a count that never runs out.
using Repetitions = std::optional<std::uint64_t>;

RepeatMode choose_mode(int count) {
  if (count != 2) return MODE_TEXT;
  return toolframe::input_is_console() ? MODE_LINE_BREAK : MODE_REPLAY;
}

// Every copy starts from the first byte, so the input is never held in
// memory; a pipe cannot be rewound and is therefore copied only once. Whole
// buffered runs are copied at a time, up to byte 26, which is taken but not
// written.
void replay_input() {
  toolframe::rewind_input();
  for (;;) {
    const auto pending = toolframe::buffered_input(toolframe::stdin);
    if (!pending.empty()) {
      const auto* mark = static_cast<const unsigned char*>(std::memchr(pending.data(), toolframe::EOF_MARK, pending.size()));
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

// Room for the text as the stream writes it (a carriage return before each
// line feed) and for as many whole copies of it as fit a few blocks.
constexpr std::size_t RAW_TEXT_SIZE = 2 * MAX_TEXT;
constexpr std::size_t CHUNK_SIZE = 4 * toolframe::STREAM_BLOCK_SIZE;

// The text's repetitions, written as put_text would write them, but
// converted once and handed over many copies at a time: the stream sees the
// same bytes in the same order.
void write_text(const char* text, Repetitions total) {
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

void repeat(RepeatMode mode, const char* text, Repetitions total) {
  if (mode == MODE_TEXT) {
    write_text(text, total);
    return;
  }
  for (std::uint64_t done = 0; !total || done < *total; ++done) {
    if (mode == MODE_LINE_BREAK) {
      toolframe::put_text_char('\n', toolframe::stdout);
    } else {
      replay_input();
    }
  }
}

bool ends_with_period(const char* word) {
  const std::size_t length = std::strlen(word);
  return length > 0 && word[length - 1] == '.';
}

}  // namespace

void tool_main(int count, char** vector) {
  if (toolframe::is_info_request(count, vector)) toolframe::show_info_screen(REDUP_TEXT);

  const bool has_argument = count > 1;
  double repetitions = 0.0;
  if (has_argument) {
    repetitions = store_count(parse_count(vector[1]));
    if (!(repetitions > 0.0)) {
      toolframe::show_usage(REDUP_TEXT);
      toolframe::end_process(toolframe::EXIT_ERROR);
    }
  }

  const RepeatMode mode = choose_mode(count);
  char text[TEXT_BUFFER_SIZE] = "";
  if (mode == MODE_TEXT && count > 2 && !join_words(vector + 2, vector + count, text)) {
    toolframe::put_text(TOO_MUCH_TEXT, toolframe::stderr);
    toolframe::end_process(toolframe::EXIT_ERROR);
  }

  repeat(mode, text, repetitions_of(repetitions));

  if (mode == MODE_TEXT && !(has_argument && ends_with_period(vector[1]))) {
    toolframe::put_text_char('\n', toolframe::stdout);
  }
  toolframe::finish_run(WRITE_FAILURE, READ_FAILURE);
}

}  // namespace redup
