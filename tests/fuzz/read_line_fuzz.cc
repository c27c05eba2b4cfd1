// The line reader over a memory file: what it returns, put back together,
// is the input up to its first byte 26, and it takes no byte beyond.
//
// Input: a first byte choosing the piece size max, then the input.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "colpluck/line_reader.h"
#include "property.h"
#include "toolframe/stream.h"

namespace {

// Fills the buffer before each call; the last byte that differs from it is
// the NUL after the stored bytes, whatever they are.
constexpr char UNTOUCHED = static_cast<char>(0xA5);

int memory_file(const std::uint8_t* data, std::size_t size) {
  const int fd = ::memfd_create("read_line_fuzz", MFD_CLOEXEC);
  fuzz::require(fd >= 0, "memfd_create");
  for (std::size_t done = 0; done < size;) {
    const ssize_t count = ::write(fd, data + done, size - done);
    fuzz::require(count > 0, "write to the memory file");
    done += static_cast<std::size_t>(count);
  }
  ::lseek(fd, 0, SEEK_SET);
  return fd;
}

int max_from(std::uint8_t selector) {
  return selector < 16 ? colpluck::MAX_LINE : 1 + selector % 48;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int max = max_from(data[0]);
  const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t mark = input.find('\x1a');
  const std::string before_mark = input.substr(0, mark);

  colpluck::input_ended = false;
  toolframe::Stream stream{memory_file(data + 1, size - 1), toolframe::STREAM_INPUT};
  std::vector<char> buffer(static_cast<std::size_t>(max) + 2);
  std::size_t cursor = 0;  // how much of the input the texts account for
  for (std::size_t calls = 0;; ++calls) {
    fuzz::require(calls <= input.size() + 1, "the reader comes to an end");
    std::memset(buffer.data(), UNTOUCHED, buffer.size());
    const char* text = colpluck::read_line(buffer.data(), max, stream);
    fuzz::require(buffer[max + 1] == UNTOUCHED, "nothing written past max + 1 bytes");
    if (text == nullptr) break;
    fuzz::require(text == buffer.data(), "the result is the buffer");

    std::size_t stored = static_cast<std::size_t>(max);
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
  fuzz::require(cursor == before_mark.size(), "the texts give back the input up to byte 26");
  if (mark != std::string::npos) {
    const int after = toolframe::get_raw_char(stream);
    fuzz::require(mark + 1 < input.size() ? after == static_cast<unsigned char>(input[mark + 1]) : after < 0,
                  "no byte after 26 is taken");
  } else {
    fuzz::require(colpluck::read_line(buffer.data(), max, stream) == nullptr, "nothing after the end");
  }
  toolframe::close_stream(stream);
  return 0;
}
