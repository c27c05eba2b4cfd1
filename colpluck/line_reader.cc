// The line reader, one byte at a time.
#include "line_reader.h"

#include <cstring>

namespace colpluck {

bool input_ended = false;

char* read_line(char* buffer, int max, toolframe::Stream& stream) {
  if (input_ended) {
    buffer[0] = '\0';
    return nullptr;
  }
  int count = 0;
  bool input_stopped = false;
  while (count < max) {
    const int byte = toolframe::get_raw_char(stream);
    if (byte < 0 || byte == toolframe::EOF_MARK) {
      input_stopped = true;
      break;
    }
    buffer[count] = static_cast<char>(byte);
    if (byte == '\n') {
      // A carriage return stored by this call just before takes the line
      // feed's place; one from an earlier piece stays an ordinary byte.
      if (count > 0 && buffer[count - 1] == '\r') {
        buffer[count - 1] = '\n';
      } else {
        ++count;
      }
      break;
    }
    ++count;
  }
  buffer[count] = '\0';

  if (!input_stopped) return buffer;
  if (stream.read_error || count == 0) return nullptr;
  input_ended = true;
  return buffer;
}

int cut_line_feed(char* line) {
  int length = static_cast<int>(std::strlen(line));
  if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
  return length;
}

}  // namespace colpluck
