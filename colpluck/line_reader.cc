// The line reader.
#include "line_reader.h"

#include <algorithm>
#include <cstring>

namespace colpluck {

bool input_ended = false;

namespace {

// How many of the size (> 0) bytes at data come before the first line feed
// or byte 26: those can be stored without a look at each.
std::size_t ordinary_run(const unsigned char* data, std::size_t size) {
  const auto* feed = static_cast<const unsigned char*>(std::memchr(data, '\n', size));
  const std::size_t before_feed = feed != nullptr ? static_cast<std::size_t>(feed - data) : size;
  const auto* mark = static_cast<const unsigned char*>(std::memchr(data, toolframe::EOF_MARK, before_feed));
  return mark != nullptr ? static_cast<std::size_t>(mark - data) : before_feed;
}

}  // namespace

char* read_line(char* buffer, int max, toolframe::Stream& stream) {
  if (input_ended) {
    buffer[0] = '\0';
    return nullptr;
  }
  int count = 0;
  bool input_stopped = false;
  while (count < max) {
    // Ordinary bytes go straight from the stream's buffer, as many as fit.
    const auto pending = toolframe::buffered_input(stream);
    const std::size_t room = std::min(pending.size(), static_cast<std::size_t>(max - count));
    if (room > 0) {
      const std::size_t run = ordinary_run(pending.data(), room);
      std::memcpy(buffer + count, pending.data(), run);
      toolframe::skip_input(stream, run);
      count += static_cast<int>(run);
      if (run == room) continue;
    }

    // One byte on its own: the line feed or byte 26 that ended the run, or,
    // with the buffer used up, the first byte of the next block.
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
