// The bulk paths against the plain per-character loops they replace: for
// random inputs and platforms, the same bytes reach the system in the same
// writes (sizes, contents, failures), and the same reads are asked for at
// the same points between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "colpluck/line_reader.h"
#include "fake_platform.h"
#include "redup/copies.h"
#include "toolframe/stream.h"

namespace {

using fake_platform::state;

// How the system behaves for one trial.
struct Platform {
  bool output_is_terminal = false;
  bool refuse_memory = false;
  long writes_before_failure = -1;  // none when negative
  std::size_t read_chunk = static_cast<std::size_t>(-1);
  long read_failure_at = -1;  // none when negative
  bool refuse_seek = false;
};

// What the system saw.
struct Trace {
  std::vector<std::tuple<int, std::string, bool>> writes;
  std::vector<std::size_t> read_sizes;
  std::vector<std::size_t> writes_before_read;
  int seeks = 0;
  bool operator==(const Trace&) const = default;
};

class BulkPaths : public ::testing::Test {
 protected:
  void TearDown() override { fake_platform::reset(); }

  // Runs body on fresh streams over the platform and the input on handle 0,
  // flushes standard output and returns what the system saw.
  static Trace traced(const Platform& platform, const std::string& input, const std::function<void()>& body) {
    fake_platform::reset();
    colpluck::input_ended = false;
    if (platform.output_is_terminal) state().terminals.insert(1);
    state().refuse_memory = platform.refuse_memory;
    if (platform.writes_before_failure >= 0) {
      state().writes_before_failure[1] = static_cast<std::size_t>(platform.writes_before_failure);
    }
    state().read_chunk = platform.read_chunk;
    if (platform.read_failure_at >= 0) state().read_failure_at[0] = static_cast<std::size_t>(platform.read_failure_at);
    state().refuse_seek = platform.refuse_seek;
    state().input[0] = input;
    toolframe::settle_consoles();
    body();
    toolframe::flush_output(toolframe::stdout);
    Trace trace;
    for (const auto& write : state().writes) trace.writes.emplace_back(write.handle, write.bytes, write.accepted);
    trace.read_sizes = state().read_sizes;
    trace.writes_before_read = state().writes_before_read;
    trace.seeks = state().seeks;
    return trace;
  }

  Platform random_platform() {
    Platform platform;
    switch (pick(6)) {
      case 0: platform.output_is_terminal = true; break;
      case 1: platform.refuse_memory = true; break;
      case 2: platform.writes_before_failure = static_cast<long>(pick(6)); break;
      default: break;
    }
    if (pick(2) == 0) platform.read_chunk = 1 + pick(1500);
    if (pick(4) == 0) platform.read_failure_at = static_cast<long>(pick(4000));
    platform.refuse_seek = pick(3) == 0;
    return platform;
  }

  // Bytes in which line feeds, carriage returns, 26 and NUL are common in
  // some trials and rare in others, so that some inputs end early and some
  // run over many blocks.
  std::string random_bytes(std::size_t size) {
    static const char special[] = {'\n', '\r', '\x1a', '\0'};
    static const std::size_t per_100000[] = {8000, 500, 10};
    const std::size_t rate = per_100000[pick(3)];
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
      const std::size_t roll = pick(100000);
      byte = roll < rate ? special[roll % 4] : static_cast<char>(pick(256));
    }
    return bytes;
  }

  std::size_t pick(std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_); }

  // Cuts size into runs of random lengths.
  std::vector<std::size_t> random_runs(std::size_t size) {
    std::vector<std::size_t> runs;
    while (size > 0) {
      const std::size_t run = std::min(size, pick(3) == 0 ? pick(3000) : pick(40));
      runs.push_back(run);
      size -= run;
    }
    return runs;
  }

  static constexpr int TRIALS = 300;

 private:
  std::mt19937 random_{20261230};
};

TEST_F(BulkPaths, RawRunsWriteAsSingleBytesDo) {
  for (int trial = 0; trial < TRIALS; ++trial) {
    const Platform platform = random_platform();
    const std::string bytes = random_bytes(pick(6000));
    const std::vector<std::size_t> runs = random_runs(bytes.size());
    const Trace plain = traced(platform, "", [&] {
      for (unsigned char byte : bytes) toolframe::put_raw_char(byte, toolframe::stdout);
    });
    const Trace bulk = traced(platform, "", [&] {
      std::size_t at = 0;
      for (std::size_t run : runs) {
        toolframe::put_raw_run(reinterpret_cast<const unsigned char*>(bytes.data()) + at, run, toolframe::stdout);
        at += run;
      }
    });
    ASSERT_EQ(bulk, plain) << "trial " << trial;
  }
}

TEST_F(BulkPaths, TextRunsWriteAsTextCharactersDo) {
  for (int trial = 0; trial < TRIALS; ++trial) {
    const Platform platform = random_platform();
    const std::string text = random_bytes(pick(6000));
    const std::vector<std::size_t> runs = random_runs(text.size());
    const Trace plain = traced(platform, "", [&] {
      for (unsigned char c : text) toolframe::put_text_char(c, toolframe::stdout);
    });
    const Trace bulk = traced(platform, "", [&] {
      std::size_t at = 0;
      for (std::size_t run : runs) {
        toolframe::put_text_run(text.data() + at, run, toolframe::stdout);
        at += run;
      }
    });
    ASSERT_EQ(bulk, plain) << "trial " << trial;
  }
}

// The reader as one byte at a time: the algorithm read_line keeps.
char* read_line_bytewise(char* buffer, int max, toolframe::Stream& stream) {
  if (colpluck::input_ended) {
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
  colpluck::input_ended = true;
  return buffer;
}

TEST_F(BulkPaths, LineReaderReadsAsByteByByteDoes) {
  using Reader = char* (*)(char*, int, toolframe::Stream&);
  for (int trial = 0; trial < TRIALS; ++trial) {
    const Platform platform = random_platform();
    const std::string input = random_bytes(pick(5000));
    const int max = pick(4) == 0 ? colpluck::MAX_LINE : static_cast<int>(1 + pick(60));
    // Every call's whole buffer, whether it returned, and the end state.
    const auto run_reader = [&](Reader reader, std::vector<std::string>& calls) {
      return traced(platform, input, [&] {
        std::vector<char> buffer(static_cast<std::size_t>(max) + 1);
        for (;;) {
          std::fill(buffer.begin(), buffer.end(), '#');
          const bool returned = reader(buffer.data(), max, toolframe::stdin) != nullptr;
          std::string call(1, returned ? '+' : '-');
          call.append(buffer.begin(), buffer.end());
          calls.push_back(std::move(call));
          if (!returned) break;
        }
        calls.push_back(colpluck::input_ended ? "ended" : "open");
        calls.push_back(toolframe::stdin.read_error ? "read error" : "no read error");
      });
    };
    std::vector<std::string> plain_calls;
    std::vector<std::string> bulk_calls;
    const Trace plain = run_reader(read_line_bytewise, plain_calls);
    const Trace bulk = run_reader(colpluck::read_line, bulk_calls);
    ASSERT_EQ(bulk_calls, plain_calls) << "trial " << trial;
    ASSERT_EQ(bulk, plain) << "trial " << trial;
  }
}

TEST_F(BulkPaths, ReplayCopiesAsByteByByteDoes) {
  for (int trial = 0; trial < TRIALS; ++trial) {
    const Platform platform = random_platform();
    const std::string input = random_bytes(pick(5000));
    const std::size_t copies = 1 + pick(3);
    const Trace plain = traced(platform, input, [&] {
      for (std::size_t copy = 0; copy < copies; ++copy) {
        toolframe::rewind_input();
        for (int byte; (byte = toolframe::get_raw_char(toolframe::stdin)) >= 0 && byte != toolframe::EOF_MARK;) {
          toolframe::put_raw_char(byte, toolframe::stdout);
        }
      }
    });
    const Trace bulk = traced(platform, input, [&] {
      for (std::size_t copy = 0; copy < copies; ++copy) redup::replay_input();
    });
    ASSERT_EQ(bulk, plain) << "trial " << trial;
  }
}

TEST_F(BulkPaths, TextCopiesWriteAsRepeatedTextDoes) {
  for (int trial = 0; trial < TRIALS; ++trial) {
    const Platform platform = random_platform();
    // Short texts many times over (several chunks and a remainder), long
    // ones (a chunk of one or two copies) a few times.
    const bool long_text = pick(2) == 0;
    std::string text = random_bytes(1 + pick(long_text ? 2000 : 20));
    std::replace(text.begin(), text.end(), '\0', 'z');
    const std::uint64_t total = pick(long_text ? 6 : 3000);
    const Trace plain = traced(platform, "", [&] {
      for (std::uint64_t copy = 0; copy < total; ++copy) {
        for (unsigned char c : text) toolframe::put_text_char(c, toolframe::stdout);
      }
    });
    const Trace bulk = traced(platform, "", [&] { redup::write_text_copies(text.c_str(), total); });
    ASSERT_EQ(bulk, plain) << "trial " << trial << ", " << total << " copies of " << text.size();
  }
}

}  // namespace
