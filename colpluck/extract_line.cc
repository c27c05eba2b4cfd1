// The extraction of one line.
#include "extract_line.h"

#include <algorithm>
#include <cstring>

#include "toolframe/stream.h"

namespace colpluck {

int line_length(char* line) {
  int length = static_cast<int>(std::strlen(line));
  if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
  return length;
}

void extract_line(const char* line, int length, const SetTable& table) {
  for (const ExtractSet* set = table.data(); set->length != 0; ++set) {
    if (set->position == 0) {
      for (int breaks = 0; breaks < set->length; ++breaks) toolframe::put_text_char('\n', toolframe::stdout);
      continue;
    }
    const int last_column = std::min(length, set->position + set->length - 1);
    for (int column = set->position; column <= last_column; ++column) {
      toolframe::put_text_char(static_cast<unsigned char>(line[column - 1]), toolframe::stdout);
    }
  }
}

}  // namespace colpluck
