// The line reader over the recording platform, with short and failing
// reads: what it returns, put back together, is the input up to its first
// byte 26 or up to the line a failed read cut, and it takes no byte beyond.
//
// Input: the platform, the piece size max, then standard input.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "colpluck/line_reader.h"
#include "equivalence.h"
#include "toolframe/stream.h"

namespace {

// Fills the buffer before each call; the last byte that differs from it is
// the NUL after the stored bytes, whatever they are.
constexpr char UNTOUCHED = static_cast<char>(0xA5);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const platform_trace::Platform platform = fuzz::draw_platform(provider);
  const int max = provider.ConsumeIntegralInRange<int>(0, 7) == 0 ? colpluck::MAX_LINE
                                                                  : provider.ConsumeIntegralInRange<int>(1, 48);
  const std::string input = provider.ConsumeRemainingBytesAsString();
  // What the reader can see: the input up to a failing read, then up to 26.
  const bool read_fails = platform.read_failure_at <= input.size();
  const std::string readable = read_fails ? input.substr(0, platform.read_failure_at) : input;
  const std::size_t mark = readable.find('\x1a');
  const std::string before_mark = readable.substr(0, mark);

  platform_trace::traced(platform, input, [&] {
    std::vector<char> buffer(static_cast<std::size_t>(max) + 2, UNTOUCHED);
    // No call stores more bytes than the input holds, so only those and the
    // NUL after them need marking before each call.
    const std::size_t reach = std::min(static_cast<std::size_t>(max), input.size());
    std::size_t cursor = 0;  // how much of the input the texts account for
    for (std::size_t calls = 0;; ++calls) {
      fuzz::require(calls <= input.size() + 1, "the reader comes to an end");
      std::memset(buffer.data(), UNTOUCHED, reach + 1);
      const char* text = colpluck::read_line(buffer.data(), max, toolframe::stdin);
      fuzz::require(buffer[max + 1] == UNTOUCHED, "nothing written past max + 1 bytes");
      if (text == nullptr) break;
      fuzz::require(text == buffer.data(), "the result is the buffer");

      std::size_t stored = reach;
      while (buffer[stored] == UNTOUCHED) --stored;
      fuzz::require(buffer[stored] == '\0', "the stored bytes end with a NUL");
      const std::string piece(buffer.data(), stored);
      fuzz::require(!piece.empty() && piece.size() <= static_cast<std::size_t>(max), "1 to max bytes");
      const std::size_t feed = piece.find('\n');
      fuzz::require(feed == std::string::npos || feed == piece.size() - 1, "a line feed only at the end");

      if (feed == std::string::npos) {
        fuzz::require(before_mark.compare(cursor, piece.size(), piece) == 0, "bytes as they stand");
        cursor += piece.size();
      } else {
        // The line feed stands for LF, or for CR LF when the CR came in the
        // same call.
        const std::size_t body = piece.size() - 1;
        fuzz::require(before_mark.compare(cursor, body, piece, 0, body) == 0, "bytes as they stand");
        const bool folded = before_mark.compare(cursor + body, 2, "\r\n") == 0;
        fuzz::require(folded || before_mark.compare(cursor + body, 1, "\n") == 0, "the line's own break");
        cursor += body + (folded ? 2 : 1);
      }
    }
    if (toolframe::stdin.read_error) {
      // The text a failed read cut short is dropped: less than a piece and
      // no line break in what is left.
      const std::string dropped = before_mark.substr(cursor);
      fuzz::require(read_fails && mark == std::string::npos, "a read fails only where it was made to");
      fuzz::require(dropped.size() < static_cast<std::size_t>(max) && dropped.find('\n') == std::string::npos,
                    "only the text in progress is dropped");
      fuzz::require(!colpluck::input_ended, "a failed read does not end the input as its end does");
      return;
    }
    fuzz::require(cursor == before_mark.size(), "the texts give back the input up to byte 26");
    if (mark != std::string::npos) {
      const int after = toolframe::get_raw_char(toolframe::stdin);
      fuzz::require(mark + 1 < readable.size() ? after == static_cast<unsigned char>(readable[mark + 1]) : true,
                    "no byte after 26 is taken");
    } else {
      fuzz::require(colpluck::read_line(buffer.data(), max, toolframe::stdin) == nullptr, "nothing after the end");
    }
  });
  return 0;
}
