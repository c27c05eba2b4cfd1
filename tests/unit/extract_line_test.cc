// One line's selection: the columns each set picks, in command-line order,
// and the line breaks of asterisk sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "colpluck/extract_line.h"
#include "colpluck/line_reader.h"
#include "fake_platform.h"
#include "toolframe/stream.h"

namespace {

using colpluck::ExtractSet;

// What extract_line writes for the text (as read_line returns it, final line
// feed included) under the given sets.
std::string extracted(std::string text, const std::vector<ExtractSet>& sets) {
  // Clears recorded writes and the standard streams' buffers, so that bytes from an earlier test
  // can't show up in this result.
  fake_platform::reset();
  colpluck::SetTable table;
  std::copy(sets.begin(), sets.end(), table.begin());
  // An entry with a count of zero follows the last set and closes the list, so sets must leave at
  // least one slot of the table free.
  table[sets.size()] = {1, 0};
  text.push_back('\0');
  colpluck::extract_line(text.data(), colpluck::cut_line_feed(text.data()), table);
  // Output may still sit in the stream's buffer, and only what reaches write_handle is recorded,
  // so the flush has to come before written.
  toolframe::flush_output(toolframe::stdout);
  const std::string bytes = fake_platform::written(1);
  fake_platform::reset();
  return bytes;
}

// Only a line feed right before the first NUL is cut. For "a\0b\n" the length is 1, and a carriage
// return at the end still counts.
TEST(CutLineFeed, LengthStopsAtTheFirstNulAndOneFinalLineFeedIsCut) {
  const std::vector<std::pair<std::string, int>> cases{
      {"abcd\n", 4}, {"\n", 0}, {"", 0}, {"ab", 2}, {"ab\r", 3}, {std::string("a\0b\n", 4), 1}};
  for (const auto& [text, length] : cases) {
    // The call writes into the buffer, so each case works on its own copy.
    std::string line = text + '\0';
    EXPECT_EQ(colpluck::cut_line_feed(line.data()), length) << "case of length " << length;
  }
  std::string line = "ab\n";
  colpluck::cut_line_feed(line.data());
  // The string keeps its size of 3, so the expected text needs an explicit length to include the
  // NUL.
  EXPECT_EQ(line, std::string("ab\0", 3)) << "the line feed is replaced by a NUL";
}

struct Case {
  const char* why;
  std::string text;
  // Each set is a first column, counted from 1, and a number of columns. Column 0 stands for the
  // asterisk, and its number counts line breaks: {4, 99} on "abcdef" gives "def", and {0, 2} gives
  // two CR LF pairs.
  std::vector<ExtractSet> sets;
  std::string out;
};

TEST(ExtractLine, WritesEachSetInTurn) {
  const std::vector<Case> cases{
      {"single columns", "abcd\n", {{2, 1}, {4, 1}}, "bd"},
      {"a column beyond the line writes nothing", "xy\n", {{2, 1}, {4, 1}}, "y"},
      {"overlapping sets", "abcd\n", {{1, 3}, {2, 2}}, "abcbc"},
      {"backwards", "abc\n", {{3, 1}, {1, 1}}, "ca"},
      {"a set stops at the end of the line", "abcdef\n", {{4, 99}, {0, 1}}, "def\r\n"},
      {"asterisk sets write CR LF whatever the line holds", "\n", {{1, 5}, {0, 2}}, "\r\n\r\n"},
      {"a NUL ends the line", std::string("ab\0cd\n", 6), {{1, 5}, {3, 1}}, "ab"},
      {"a carriage return in the line is an ordinary byte", "a\r\r\n", {{2, 2}}, "\r\r"},
      {"a line without a line feed", "xyz", {{3, 1}}, "z"},
      {"every byte value but NUL and LF unchanged", "\x01\xff\x1a\t\r", {{1, 5}}, "\x01\xff\x1a\t\r"},
      {"the largest column", std::string(29999, 'a') + "bc", {{30000, 2}, {30000, 30000}}, "bcbc"},
  };
  for (const Case& expected : cases) {
    // The sets' outputs are joined with nothing between them, so {3, 1} then {1, 1} on "abc" gives
    // "ca".
    EXPECT_EQ(extracted(expected.text, expected.sets), expected.out) << expected.why;
  }
}

}  // namespace
