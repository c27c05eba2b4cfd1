// REDUP's main routine: the count, the mode and the repetitions.
#include "repeat.h"

#include <cstring>

#include "count.h"
#include "join_words.h"
#include "redup_text.h"
#include "toolframe/exit_status.h"
#include "toolframe/process.h"
#include "toolframe/stream.h"

namespace redup {

namespace {

RepeatMode choose_mode(int count) {
  if (count != 2) return MODE_TEXT;
  return toolframe::input_is_console() ? MODE_LINE_BREAK : MODE_REPLAY;
}

// Every copy starts from the first byte, so the input is never held in
// memory; a pipe cannot be rewound and is therefore copied only once.
void replay_input() {
  toolframe::rewind_input();
  for (;;) {
    const int byte = toolframe::get_raw_char(toolframe::stdin);
    if (byte < 0 || byte == toolframe::EOF_MARK) return;
    toolframe::put_raw_char(byte, toolframe::stdout);
  }
}

void write_repetition(RepeatMode mode, const char* text) {
  switch (mode) {
    case MODE_TEXT:
      toolframe::put_text(text, toolframe::stdout);
      break;
    case MODE_LINE_BREAK:
      toolframe::put_text_char('\n', toolframe::stdout);
      break;
    case MODE_REPLAY:
      replay_input();
      break;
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

  for (; repetitions > 0.0; repetitions = lower_count(repetitions)) write_repetition(mode, text);

  if (mode == MODE_TEXT && !(has_argument && ends_with_period(vector[1]))) {
    toolframe::put_text_char('\n', toolframe::stdout);
  }
  toolframe::finish_run(WRITE_FAILURE, READ_FAILURE);
}

}  // namespace redup
