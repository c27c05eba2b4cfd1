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
    // No line feed stands among the columns, so the text write of each byte
    // is a raw one.
    if (last_column >= set->position) {
      toolframe::put_raw_run(reinterpret_cast<const unsigned char*>(line) + set->position - 1,
                             static_cast<std::size_t>(last_column - set->position + 1), toolframe::stdout);
    }
  }
}

}  // namespace colpluck
