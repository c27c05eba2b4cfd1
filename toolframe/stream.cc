// The slow paths of the standard streams: buffers, system reads and writes.
#include "stream.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "platform.h"

namespace toolframe {

Stream stdin{0, STREAM_INPUT};
Stream stdout{1, STREAM_OUTPUT};
Stream stderr{2, STREAM_OUTPUT};

namespace {

// Gives the stream its block at first use. A terminal has none: it reads
// whole typed lines and writes unbuffered, as does a stream for which no
// memory was left, one byte at a time.
void settle_buffer(Stream& stream) {
  stream.buffer_settled = true;
  if (!stream.console) stream.block = static_cast<unsigned char*>(platform::allocate(STREAM_BLOCK_SIZE));
  if (stream.direction == STREAM_OUTPUT && stream.block != nullptr) {
    stream.next = stream.block;
    stream.limit = stream.block + STREAM_BLOCK_SIZE;
  }
}

void fail_output(Stream& stream) {
  stream.write_error = true;
  stream.next = stream.limit = nullptr;
}

// Writes [block, next). On failure the pending bytes are gone and the stream
// is failed for good. An input buffer holds bytes read, not bytes to write:
// writing them would copy the input back into a handle opened for both.
bool write_pending(Stream& stream) {
  if (stream.direction == STREAM_INPUT || stream.block == nullptr || stream.next == stream.block) return true;
  const auto size = static_cast<std::size_t>(stream.next - stream.block);
  if (!platform::write_handle(stream.handle, stream.block, size)) {
    fail_output(stream);
    return false;
  }
  stream.next = stream.block;
  return true;
}

}  // namespace

namespace detail {

int put_raw_char_slow(unsigned char byte, Stream& stream) {
  if (stream.write_error) return -1;
  if (!stream.buffer_settled) settle_buffer(stream);
  if (stream.block == nullptr) {
    const bool written = platform::write_handle(stream.handle, &byte, 1);
    // A terminal write counts as complete whatever the system says.
    if (!written && !stream.console) {
      fail_output(stream);
      return -1;
    }
    return byte;
  }
  if (stream.next == stream.limit && !write_pending(stream)) return -1;
  *stream.next++ = byte;
  return byte;
}

int put_raw_run_slow(const unsigned char* data, std::size_t size, Stream& stream) {
  while (size > 0) {
    if (stream.next == stream.limit) {
      // A full block goes out as the next byte arrives. A stream not yet
      // settled, failed or without a block takes the byte the single-byte
      // way: that settles it, refuses the byte, or writes it alone.
      if (stream.buffer_settled && stream.block != nullptr && !stream.write_error) {
        if (!write_pending(stream)) return -1;
      } else {
        if (put_raw_char_slow(*data, stream) < 0) return -1;
        ++data;
        --size;
        continue;
      }
    }
    const std::size_t count = std::min(size, static_cast<std::size_t>(stream.limit - stream.next));
    std::memcpy(stream.next, data, count);
    stream.next += count;
    data += count;
    size -= count;
  }
  return 0;
}

void refill_input(Stream& stream) {
  if (stream.end_of_input || stream.read_error) return;
  if (!stream.buffer_settled) settle_buffer(stream);
  unsigned char* const area = stream.block != nullptr ? stream.block : stream.line;
  const std::size_t size = stream.block != nullptr ? STREAM_BLOCK_SIZE : stream.console ? CONSOLE_LINE_SIZE : 1;
  const long count = platform::read_handle(stream.handle, area, size);
  if (count < 0) {
    stream.read_error = true;
  } else if (count == 0) {
    stream.end_of_input = true;
  } else {
    stream.next = area;
    stream.limit = area + count;
  }
}

int get_raw_char_slow(Stream& stream) {
  refill_input(stream);
  return stream.next != stream.limit ? *stream.next++ : -1;
}

}  // namespace detail

int put_text_run(const char* text, std::size_t size, Stream& stream) {
  const char* const end = text + size;
  for (;;) {
    const auto* feed = static_cast<const char*>(std::memchr(text, '\n', static_cast<std::size_t>(end - text)));
    const char* run_end = feed != nullptr ? feed : end;
    const auto run = static_cast<std::size_t>(run_end - text);
    if (put_raw_run(reinterpret_cast<const unsigned char*>(text), run, stream) < 0) return -1;
    if (feed == nullptr) return 0;
    if (put_text_char('\n', stream) < 0) return -1;
    text = feed + 1;
  }
}

int put_text(const char* text, Stream& stream) { return put_text_run(text, std::strlen(text), stream); }

int flush_output(Stream& stream) {
  if (stream.write_error) return -1;
  return write_pending(stream) ? 0 : -1;
}

void close_stream(Stream& stream) {
  flush_output(stream);
  platform::close_handle(stream.handle);
  platform::release(stream.block);
  stream.block = stream.next = stream.limit = nullptr;
}

void settle_consoles() {
  for (Stream* stream : {&stdin, &stdout, &stderr}) {
    stream->console = platform::handle_is_terminal(stream->handle);
  }
}

bool input_is_console() { return stdin.console; }

int rewind_input() {
  stdin.end_of_input = false;
  stdin.next = stdin.limit;
  return platform::seek_handle_to_start(stdin.handle) ? 0 : -1;
}

}  // namespace toolframe
