// REDUP's main routine: the count, the mode and the repetitions.
#include "repeat.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "copies.h"
#include "count.h"
#include "join_words.h"
#include "redup_text.h"
#include "toolframe/exit_status.h"
#include "toolframe/process.h"
#include "toolframe/stream.h"

namespace redup {

namespace {

// Turns the arguments into a count, a mode and a text, then writes the repetitions to standard
// output. The count is checked before the mode is chosen, and the mode decides between joined
// words, line breaks and replayed input. finish_run comes last, with the messages for both kinds
// of failure.
RepeatMode choose_mode(int count) {
  if (count != 2) return MODE_TEXT;
  return toolframe::input_is_console() ? MODE_LINE_BREAK : MODE_REPLAY;
}

void repeat(RepeatMode mode, const char* text, std::optional<std::uint64_t> total) {
  if (mode == MODE_TEXT) {
    write_text_copies(text, total);
    return;
  }
  // Once the output has failed for good nothing more can reach it, so an
  // endless count ends there too.
  for (std::uint64_t done = 0; (!total || done < *total) && !toolframe::stdout.write_error; ++done) {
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
    // Text that is not a number parses as 0, so "REDUP ONE" ends here.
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

  // Without arguments the count is 0.0, so this writes nothing and the one blank line comes from
  // the step below.
  repeat(mode, text, repetitions_of(repetitions));

  // parse_count takes the period of "6." as a decimal point, so the count stays 6 and only this
  // line break is dropped.
  if (mode == MODE_TEXT && !(has_argument && ends_with_period(vector[1]))) {
    toolframe::put_text_char('\n', toolframe::stdout);
  }
  toolframe::finish_run(WRITE_FAILURE, READ_FAILURE);
}

}  // namespace redup
