// The line reader.
#include "line_reader.h"

#include <algorithm>
#include <cstring>

#include "low_byte_scan.h"

namespace colpluck {

bool input_ended = false;

namespace {

// The index of the first line feed or 26 among size bytes, or size.
std::size_t first_stop(const unsigned char* data, std::size_t size) {
  LowBytes low(data, size);
  std::size_t at = low.next();
  while (at < size && data[at] != '\n' && data[at] != toolframe::EOF_MARK) at = low.next();
  return at;
}

// read_line from its count-th byte on: the bytes before it are stored.
char* continue_line(char* buffer, int count, int max, toolframe::Stream& stream) {
  bool input_stopped = false;
  while (count < max) {
    // Ordinary bytes go straight from the stream's buffer, as many as fit.
    const auto run = toolframe::input_run(stream);
    if (run.empty()) {
      input_stopped = true;
      break;
    }
    const std::size_t room = std::min(run.size(), static_cast<std::size_t>(max - count));
    const std::size_t ordinary = first_stop(run.data(), room);
    std::memcpy(buffer + count, run.data(), ordinary);
    count += static_cast<int>(ordinary);
    if (ordinary == room) {
      toolframe::skip_input(stream, ordinary);
      continue;
    }
    toolframe::skip_input(stream, ordinary + 1);
    if (run[ordinary] == toolframe::EOF_MARK) {
      input_stopped = true;
      break;
    }
    // A carriage return stored by this call just before takes the line
    // feed's place; one from an earlier piece stays an ordinary byte.
    if (count > 0 && buffer[count - 1] == '\r') {
      buffer[count - 1] = '\n';
    } else {
      buffer[count++] = '\n';
    }
    break;
  }
  buffer[count] = '\0';

  if (!input_stopped) return buffer;
  if (stream.read_error || count == 0) return nullptr;
  input_ended = true;
  return buffer;
}

}  // namespace

char* read_line(char* buffer, int max, toolframe::Stream& stream) {
  if (input_ended) {
    buffer[0] = '\0';
    return nullptr;
  }
  return continue_line(buffer, 0, max, stream);
}

int cut_line_feed(char* line) {
  int length = static_cast<int>(std::strlen(line));
  if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
  return length;
}

namespace detail {

std::optional<LineColumns> finish_line_columns(char* buffer, std::size_t stored, std::size_t first_nul, int max,
                                               toolframe::Stream& stream) {
  if (continue_line(buffer, static_cast<int>(stored), max, stream) == nullptr) return std::nullopt;
  if (first_nul < stored) return LineColumns{buffer, static_cast<int>(first_nul)};
  // No NUL among the stored bytes: the length counts on past them.
  const int length = static_cast<int>(stored + std::strlen(buffer + stored));
  return LineColumns{buffer, length > 0 && buffer[length - 1] == '\n' ? length - 1 : length};
}

}  // namespace detail

}  // namespace colpluck
