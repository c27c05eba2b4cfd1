// The line reader.
#include "line_reader.h"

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

}  // namespace colpluck
