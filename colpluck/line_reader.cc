// The line reader.
#include "line_reader.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace colpluck {

bool input_ended = false;

namespace {

// How many of the size bytes at data come before the first line feed or
// byte 26: those can be stored without a look at each. Lines are short, so
// one pass that looks for both at once beats two library searches.
std::size_t ordinary_run(const unsigned char* data, std::size_t size) {
  std::size_t at = 0;
#if defined(__SSE2__)
  const __m128i feed = _mm_set1_epi8('\n');
  const __m128i mark = _mm_set1_epi8(static_cast<char>(toolframe::EOF_MARK));
  for (; at + 16 <= size; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    const int stops = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, feed), _mm_cmpeq_epi8(bytes, mark)));
    if (stops != 0) return at + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(stops)));
  }
#endif
  while (at < size && data[at] != '\n' && data[at] != toolframe::EOF_MARK) ++at;
  return at;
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
