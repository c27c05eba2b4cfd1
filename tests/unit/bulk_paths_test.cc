// The bulk paths against the plain per-character loops they replace: for
// random inputs and platforms, the same bytes reach the system in the same
// writes (sizes, contents, failures), and the same reads are asked for at
// the same points between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "bulk_forms.h"
#include "colpluck/extract_line.h"
#include "colpluck/line_pass.h"
#include "colpluck/line_reader.h"
#include "fake_platform.h"
#include "platform_trace.h"
#include "references.h"
#include "redup/copies.h"
#include "toolframe/stream.h"

namespace {

using platform_trace::Platform;
using platform_trace::Trace;
using platform_trace::traced;

class BulkPaths : public ::testing::Test {
 protected:
  void TearDown() override { fake_platform::reset(); }

  Platform random_platform() {
    Platform platform;
    switch (pick(6)) {
      case 0: platform.output_is_terminal = true; break;
      case 1: platform.refuse_memory = true; break;
      case 2: platform.writes_before_failure = pick(6); break;
      default: break;
    }
    platform.input_is_terminal = pick(8) == 0;
    if (pick(2) == 0) platform.read_chunk = 1 + pick(1500);
    if (pick(4) == 0) platform.read_failure_at = pick(4000);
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

  // Lines of text about size bytes long, ended by LF or CR LF, some long
  // enough to run over blocks and pieces, with now and then a NUL, a lone
  // CR, and at most one 26 near the end.
  std::string random_lines(std::size_t size) {
    std::string text;
    const std::size_t longest = pick(3) == 0 ? 3000 : 120;
    while (text.size() < size) {
      for (std::size_t length = pick(longest); length > 0; --length) {
        const std::size_t roll = pick(200);
        text += roll == 0 ? '\0' : roll == 1 ? '\r' : static_cast<char>('a' + pick(26));
      }
      text += pick(2) == 0 ? "\r\n" : "\n";
    }
    if (pick(5) == 0) text.insert(text.size() - pick(std::min<std::size_t>(text.size(), 50)), 1, '\x1a');
    if (pick(4) == 0) text.resize(text.size() - pick(3));
    return text;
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

  // A few sets, or (many_sets) any number up to the most a table holds,
  // or just at it, where a table of column sets alone fills the plan:
  // column sets within reach of a line of length bytes or far beyond it,
  // and asterisk sets of a few line breaks, of about as many as the
  // writer's short piece holds (8 pairs), or, in a few of the small tables
  // (long_breaks), up to the longest.
  colpluck::SetTable random_table(int length, bool long_breaks, bool many_sets) {
    colpluck::SetTable table;
    const std::size_t sets = !many_sets  ? 1 + pick(pick(2) == 0 ? 2 : 6)
                             : pick(2) == 0 ? 1 + pick(colpluck::MAX_SETS)
                                            : colpluck::MAX_SETS - pick(3);
    const bool asterisks = sets < colpluck::MAX_SETS - 2 || pick(2) == 0;
    const bool many_breaks = long_breaks && sets <= 6 && pick(8) == 0;
    const std::size_t half_piece = toolframe::RunWriter::SHORT_PIECE / 2;
    for (std::size_t index = 0; index < sets; ++index) {
      const bool asterisk = asterisks && pick(4) == 0;
      const int reach = pick(3) == 0 ? colpluck::MAX_COLUMN : std::min(length + 10, colpluck::MAX_COLUMN);
      const std::size_t breaks = many_breaks ? 1 + pick(colpluck::MAX_COLUMN)
                                 : pick(4) == 0 ? half_piece - 1 + pick(4)
                                                : 1 + pick(3);
      table[index] = {static_cast<std::int16_t>(asterisk ? 0 : 1 + pick(static_cast<std::size_t>(reach))),
                      static_cast<std::int16_t>(asterisk ? breaks : 1 + pick(static_cast<std::size_t>(reach)))};
    }
    table[sets].length = 0;
    return table;
  }

  // Lines of at most two bytes, more than a batch holds in one block,
  // with one byte that sends the pass the careful way (a NUL, a 26, a
  // carriage return before the line feed) or a line long enough to be cut
  // at max, at a line of its own chosen anywhere from the first to past the
  // second batch.
  std::string short_lines_with_one_stop() {
    std::string text;
    const std::size_t lines = 70 + pick(300);
    const std::size_t stop_line = pick(2 * colpluck::LINE_BATCH + 6);
    static const char* const stops[] = {"\0", "\x1a", "\r", "a\0b", "abcdefghijklmnopqrstuvwxyz0123456789"};
    for (std::size_t line = 0; line < lines; ++line) {
      if (line == stop_line) {
        const std::size_t kind = pick(5);
        text.append(stops[kind], kind == 0 ? 1 : kind == 3 ? 3 : std::strlen(stops[kind]));
      } else {
        text.append(pick(3), static_cast<char>('x' + pick(3)));
      }
      text += '\n';
    }
    return text;
  }

  // Text with bytes of 128 and more in some words of a window and the low
  // bytes the scan stops at (line feed, carriage return, NUL, 26) in
  // others, now and then right after such a byte, and words of plain text
  // between them, so that every word of a window is at times the only high
  // or the only low one.
  std::string high_and_low_bytes(std::size_t size) {
    static const char lows[] = {'\n', '\r', '\0', '\x1a'};
    std::string bytes(size, 'a');
    for (std::size_t word = 0; word * 8 < size; ++word) {
      if (pick(3) != 0) continue;
      const std::size_t at = 8 * word + pick(8);
      if (at >= size) break;
      const bool high = pick(2) == 0;
      bytes[at] = high ? static_cast<char>(0x80 + pick(128)) : lows[pick(pick(6) == 0 ? 4 : 2)];
      if (high && at + 1 < size && pick(2) == 0) bytes[at + 1] = lows[pick(4)];
    }
    return bytes;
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
    const Trace plain = traced(platform, "", [&] { references::put_raw_bytes(bytes); });
    const Trace bulk = traced(platform, "", [&] { bulk_forms::put_raw_runs(bytes, runs); });
    ASSERT_EQ(bulk, plain) << "trial " << trial;
    const Trace writer = traced(platform, "", [&] { bulk_forms::put_writer_runs(bytes, runs); });
    ASSERT_EQ(writer, plain) << "trial " << trial << ", one writer";
  }
}

TEST_F(BulkPaths, TextRunsWriteAsTextCharactersDo) {
  for (int trial = 0; trial < TRIALS; ++trial) {
    const Platform platform = random_platform();
    const std::string text = random_bytes(pick(6000));
    const std::vector<std::size_t> runs = random_runs(text.size());
    const Trace plain = traced(platform, "", [&] { references::put_text_characters(text); });
    const Trace bulk = traced(platform, "", [&] { bulk_forms::put_text_runs(text, runs); });
    ASSERT_EQ(bulk, plain) << "trial " << trial;
  }
}

// The pass against read_line and cut_line_feed called until nothing comes
// back: the same texts, the same reads, and the stream left where read_line
// leaves it.
TEST_F(BulkPaths, ThePassReadsAsReadLineDoes) {
  for (int trial = 0; trial < TRIALS; ++trial) {
    const Platform platform = random_platform();
    // Long lines now and then, so that texts run over several blocks and
    // are cut at max.
    const std::size_t kind = pick(6);
    const std::string input = kind < 2   ? random_lines(pick(20000))
                              : kind < 4 ? random_bytes(pick(5000))
                              : kind < 5 ? short_lines_with_one_stop()
                                         : high_and_low_bytes(pick(3000));
    const int max = pick(4) == 0 ? colpluck::MAX_LINE : static_cast<int>(1 + pick(pick(2) == 0 ? 60 : 3000));
    // The texts, then what is left in the stream and its flags.
    const auto run_pass = [&](std::vector<std::string> (*pass)(int), std::vector<std::string>& texts) {
      return traced(platform, input, [&] {
        texts = pass(max);
        references::note_input_left(texts);
      });
    };
    std::vector<std::string> plain_texts;
    std::vector<std::string> pass_texts;
    const Trace plain = run_pass(references::line_columns, plain_texts);
    const Trace pass = run_pass(bulk_forms::line_columns, pass_texts);
    ASSERT_EQ(pass_texts, plain_texts) << "trial " << trial << ", max " << max;
    ASSERT_EQ(pass, plain) << "trial " << trial;
  }
}

// Once the pass has met the end of the input (here byte 26 after a line
// with no line feed), a later pass returns at once: what follows the 26 is
// never read.
TEST_F(BulkPaths, APassAfterTheEndOfTheInputTakesNothing) {
  const Trace trace = traced(Platform{}, "ab\x1a" "cd\n", [] {
    EXPECT_EQ(bulk_forms::line_columns(colpluck::MAX_LINE), std::vector<std::string>{"ab"});
    EXPECT_TRUE(colpluck::input_ended);
    EXPECT_EQ(bulk_forms::line_columns(colpluck::MAX_LINE), std::vector<std::string>{});
    EXPECT_EQ(toolframe::get_raw_char(toolframe::stdin), 'c') << "the bytes after 26 are left";
  });
  EXPECT_EQ(trace.read_sizes.size(), 1u);
}

// One line's extraction against the text writes of each selected byte and
// each line break, one character at a time: as extract_line makes it, and
// through the plan, for the line alone and for a batch of copies of it.
TEST_F(BulkPaths, ExtractionWritesAsTextCharactersDo) {
  for (int trial = 0; trial < TRIALS; ++trial) {
    const Platform platform = random_platform();
    // Many sets on a short line and in a short batch say as much, at less cost.
    const bool many_sets = pick(10) == 0;
    std::string line = random_bytes(many_sets ? pick(100) : pick(3) == 0 ? pick(30001) : pick(200));
    std::replace(line.begin(), line.end(), '\n', 'n');
    const int length = static_cast<int>(line.size());
    const colpluck::SetTable table = random_table(length, true, many_sets);
    const std::size_t copies = 1 + pick(many_sets ? 3 : 40);
    const Trace plain = traced(platform, "", [&] { references::extract_characters(line, table); });
    const Trace bulk = traced(platform, "", [&] { colpluck::extract_line(line.data(), length, table); });
    ASSERT_EQ(bulk, plain) << "trial " << trial;
    const Trace planned = traced(platform, "", [&] { bulk_forms::extract_planned(line, table, 1); });
    ASSERT_EQ(planned, plain) << "trial " << trial << ", planned";
    const Trace plain_copies = traced(platform, "", [&] {
      for (std::size_t copy = 0; copy < copies; ++copy) references::extract_characters(line, table);
    });
    const Trace planned_copies = traced(platform, "", [&] { bulk_forms::extract_planned(line, table, copies); });
    ASSERT_EQ(planned_copies, plain_copies) << "trial " << trial << ", " << copies << " copies planned";
  }
}

// The pass and the extraction together, as the tool runs them, against
// reading each line and writing its selections one character at a time
// before the next read: the same writes, and every read between the same
// writes.
// Line breaks around the writer's short piece, which it copies whole: just
// within it and just past it, after a column set or alone, for many lines,
// so that the copies after the first land in a block already written.
TEST_F(BulkPaths, LineBreaksAroundTheShortPieceWriteAsTextCharactersDo) {
  const std::string line = "abcdefghij";
  const int half_piece = static_cast<int>(toolframe::RunWriter::SHORT_PIECE / 2);
  for (int breaks = half_piece - 2; breaks <= half_piece + 2; ++breaks) {
    const auto b = static_cast<std::int16_t>(breaks);
    const std::vector<std::vector<colpluck::ExtractSet>> tables{
        {{2, 3}, {0, b}}, {{0, b}}, {{1, 2}, {0, b}, {5, 1}}, {{20, 2}, {0, b}}, {{0, 1}, {0, b}, {3, 3}}};
    for (const auto& sets : tables) {
      colpluck::SetTable table;
      std::copy(sets.begin(), sets.end(), table.begin());
      table[sets.size()].length = 0;
      const Trace plain = traced(Platform{}, "", [&] {
        for (int copy = 0; copy < 100; ++copy) references::extract_characters(line, table);
      });
      const Trace planned = traced(Platform{}, "", [&] { bulk_forms::extract_planned(line, table, 100); });
      ASSERT_EQ(planned, plain) << breaks << " line breaks, " << sets.size() << " sets";
    }
  }
}

TEST_F(BulkPaths, ThePassWritesAsLineByLineExtractionDoes) {
  for (int trial = 0; trial < TRIALS; ++trial) {
    const Platform platform = random_platform();
    const std::size_t kind = pick(6);
    const std::string input = kind < 3   ? random_lines(pick(20000))
                              : kind < 4 ? random_bytes(pick(5000))
                              : kind < 5 ? short_lines_with_one_stop()
                                         : high_and_low_bytes(pick(3000));
    const int max = pick(4) > 0 ? colpluck::MAX_LINE : static_cast<int>(1 + pick(pick(2) == 0 ? 60 : 3000));
    const colpluck::SetTable table = random_table(pick(2) == 0 ? 120 : 3000, false, pick(40) == 0);
    const Trace plain = traced(platform, input, [&] { references::extract_input(max, table); });
    const Trace pass = traced(platform, input, [&] { bulk_forms::extract_input(max, table); });
    ASSERT_EQ(pass, plain) << "trial " << trial << ", max " << max;
  }
}

// Both comparisons above for one input on the plain platform: the texts and
// reads of the pass against read_line's, and its writes against line by
// line extraction's. Returns whether both held.
bool passes_as_line_by_line(const std::string& input, int max, const colpluck::SetTable& table) {
  std::vector<std::string> plain_texts;
  std::vector<std::string> pass_texts;
  const Trace plain = traced(Platform{}, input, [&] {
    plain_texts = references::line_columns(max);
    references::note_input_left(plain_texts);
  });
  const Trace pass = traced(Platform{}, input, [&] {
    pass_texts = bulk_forms::line_columns(max);
    references::note_input_left(pass_texts);
  });
  EXPECT_EQ(pass_texts, plain_texts);
  EXPECT_EQ(pass, plain);
  const Trace plain_writes = traced(Platform{}, input, [&] { references::extract_input(max, table); });
  const Trace pass_writes = traced(Platform{}, input, [&] { bulk_forms::extract_input(max, table); });
  EXPECT_EQ(pass_writes, plain_writes);
  return pass_texts == plain_texts && pass == plain && pass_writes == plain_writes;
}

colpluck::SetTable table_of(std::initializer_list<colpluck::ExtractSet> sets) {
  colpluck::SetTable table;
  std::copy(sets.begin(), sets.end(), table.begin());
  table[sets.size()].length = 0;
  return table;
}

// Every place of a line that sends the pass the careful way, on each line
// from the first to past the third batch, among lines of zero, one and two
// bytes (all in the first block, so that the quick way takes most of them):
// each stop kind of the generator, at each line, so that one on the last
// line of a batch, the first of the next, and every line between them is
// met, with the longest lines and with max at the quick way's least.
TEST_F(BulkPaths, EveryStopOnEveryLineAroundTheBatchesPassesAsLineByLineDoes) {
  const std::size_t lines = 3 * colpluck::LINE_BATCH + 8;
  const std::string stops[] = {std::string(1, '\0'), "\x1a", "\r", std::string("a\0b", 3), "x\ry",
                               std::string(100, 'c')};
  const colpluck::SetTable table = table_of({{1, 1}, {0, 1}, {2, 3}});
  int failures = 0;
  for (const std::size_t filler : {0, 1, 2}) {
    for (std::size_t stop_line = 0; stop_line < lines && failures < 3; ++stop_line) {
      for (const std::string& stop : stops) {
        std::string input;
        for (std::size_t line = 0; line < lines; ++line) {
          input += line == stop_line ? stop : std::string(filler, static_cast<char>('x' + line % 3));
          input += '\n';
        }
        for (const int max : {colpluck::MAX_LINE, static_cast<int>(colpluck::SCAN_WINDOW)}) {
          if (passes_as_line_by_line(input, max, table)) continue;
          ADD_FAILURE() << "lines of " << filler << " bytes, stop " << testing::PrintToString(stop) << " on line "
                        << stop_line << " (batch " << stop_line / colpluck::LINE_BATCH << ", line "
                        << stop_line % colpluck::LINE_BATCH << " of it), max " << max;
          ++failures;
        }
      }
    }
  }
}

// Every byte the scan stops at or must pass over, at every place of the
// first three windows of a run, so that each word of a window, each byte of
// a word and both sides of a window's end are met: alone among plain text
// and lines of 7 bytes, and right after a byte of 128 or more.
TEST_F(BulkPaths, EveryLowAndHighByteInEveryWordOfTheWindowsPassesAsLineByLineDoes) {
  const std::size_t span = 3 * colpluck::SCAN_WINDOW;
  const std::string kinds[] = {"\n", "\r", std::string(1, '\0'), "\x1a", "\t", "\x1b", "\x80", "\xff",
                               "\x80\n", "\xff\0", "\r\n"};
  const colpluck::SetTable table = table_of({{3, 4}, {0, 2}, {1, 30000}});
  int failures = 0;
  for (const bool with_lines : {false, true}) {
    for (std::size_t at = 0; at < span && failures < 3; ++at) {
      for (const std::string& kind : kinds) {
        std::string input;
        for (std::size_t index = 0; input.size() < span + 40; ++index) {
          input += with_lines && index % 8 == 7 ? '\n' : static_cast<char>('a' + index % 26);
        }
        input.replace(at, kind.size(), kind);
        for (const int max : {colpluck::MAX_LINE, static_cast<int>(colpluck::SCAN_WINDOW)}) {
          if (passes_as_line_by_line(input, max, table)) continue;
          ADD_FAILURE() << testing::PrintToString(kind) << " at byte " << at << " (window " << at / colpluck::SCAN_WINDOW
                        << ", word " << at % colpluck::SCAN_WINDOW / 8 << ", byte " << at % 8 << " of it)"
                        << (with_lines ? " among lines" : "") << ", max " << max;
          ++failures;
        }
      }
    }
  }
}

TEST_F(BulkPaths, ReplayCopiesAsByteByByteDoes) {
  for (int trial = 0; trial < TRIALS; ++trial) {
    const Platform platform = random_platform();
    const std::string input = random_bytes(pick(5000));
    const std::size_t copies = 1 + pick(3);
    const Trace plain = traced(platform, input, [&] {
      for (std::size_t copy = 0; copy < copies; ++copy) references::replay_bytewise();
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
    const Trace plain = traced(platform, "", [&] { references::repeat_text(text, total); });
    const Trace bulk = traced(platform, "", [&] { redup::write_text_copies(text.c_str(), total); });
    ASSERT_EQ(bulk, plain) << "trial " << trial << ", " << total << " copies of " << text.size();
  }
}

// Once the output has failed, an endless count ends: the system saw what a
// count just long enough to reach the failure shows it.
TEST_F(BulkPaths, EndlessTextCopiesEndOnceTheOutputHasFailed) {
  for (const std::size_t writes : {0, 1, 3}) {
    Platform platform;
    platform.writes_before_failure = writes;
    const Trace plain = traced(platform, "", [&] { references::repeat_text("abc\n", 5000); });
    const Trace endless = traced(platform, "", [&] { redup::write_text_copies("abc\n", std::nullopt); });
    EXPECT_EQ(endless, plain) << writes << " writes before the failure";
  }
}

}  // namespace
