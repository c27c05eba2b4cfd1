// The screens as the tools must write them.
#include "expected_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace expected_text {

namespace {

// Plain characters, not a std::string: other files' constants are built
// from it before this file's objects would be.
constexpr char VERSION_PIECE[] =
    "\nGlimmerdale Batch Kit 1.0  (C) 2026 Tallowquay Software.  MIT licence.\n\n";

// The leading line feed leaves a blank line after the text before it. Line ends are bare here, so
// the result has to go through crlf together with the rest of the block.
std::string closing_line(const std::string& tool_name) {
  return "\nFor complete instructions, see User Guide (type \"" + tool_name + " ??\")\n";
}

std::size_t columns(const std::string& line) {
  std::size_t column = 0;
  // A tab moves to the next multiple of 8, so column 3 becomes 8 and column 8 becomes 16. Other
  // bytes count as one column each.
  for (char c : line) column = c == '\t' ? (column / 8 + 1) * 8 : column + 1;
  return column;
}

// Every line feed of text as CR LF.
std::string crlf(const std::string& text) {
  std::string converted;
  for (char c : text) {
    // The CR goes in without a look at the character before, so text that already had CR LF would
    // come out as CR CR LF. Callers pass bare line feeds.
    if (c == '\n') converted += '\r';
    converted += c;
  }
  return converted;
}

}  // namespace

// VERSION_PIECE is made a std::string first because an array and a literal cannot be added with +.
std::string redup_usage() {
  return crlf(std::string(VERSION_PIECE) +
              "Usage:  REDUP [ number[.] [text or <text-file] ] [>result-file]\n\n"
              "   to echo the text or text-file to result-file number times.\n\n"
              "If number is specified and no text is on command line, text-file is used.\n"
              "If text is on command line, only 1 blank will separate any words, and a Return\n"
              "character will be appended.  (To suppress Return, end number with a \".\").\n"
              "If neither text nor text-file is specified, blank line(s) will be echoed.\n\n"
              "For example:\n\n"
              "REDUP              would echo a blank line.\n"
              "REDUP 6            would echo 6 blank lines.\n"
              "REDUP 6. -         would echo \"------\" with no Return character.\n"
              "REDUP 2 <MYFILE    would echo the contents of MYFILE twice.\n"
              "REDUP 1 ONE   TWO  would echo \"ONE TWO\" (eliminating extra blanks).\n" +
              closing_line("REDUP"));
}

// Both examples on this screen, 2 1 4 1 and 4 99 * 1, are also run as rows of the COLPLUCK tests.
std::string colpluck_usage() {
  return crlf(std::string(VERSION_PIECE) +
              "Usage:  COLPLUCK {position or *} length ...  <file-to-extract  [>result]\n"
              "  to extract from position length characters from each line of file-to-extract.\n\n"
              "Specify asterisk to insert length number of Return characters.\n"
              "Multiple position-length specifications are allowed.\n\n"
              "Examples:\n"
              "COLPLUCK   2 1   4 1  <MYFILE  >CHARS\n"
              "extracts characters 2 and 4 from each line of MYFILE, and puts result in CHARS.\n\n"
              "COLPLUCK   4 99  * 1  <MYFILE\n"
              "in effect deletes columns 1 through 3 of MYFILE\n"
              "(the \"* 1\" displays the result on separate lines)\n" +
              closing_line("COLPLUCK"));
}

void check_info_screen(const std::string& screen, const std::string& order_code) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // After the loop start stands just past the last CR LF, so it equals the screen's size only if
  // no text follows.
  for (std::size_t end; (end = screen.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(screen.substr(start, end - start));
  }
  EXPECT_EQ(start, screen.size()) << "the screen must end with CR LF";
  // This must be an ASSERT: the code below indexes lines up to 22.
  ASSERT_EQ(lines.size(), 23u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "\t\t   P R O G R A M    I N F O R M A T I O N");
  for (std::size_t index = 0; index < lines.size(); ++index) {
    // Indexes count from 0, so the blank lines are the 1st, 7th, 16th and 22nd.
    const bool blank = index == 0 || index == 6 || index == 15 || index == 21;
    EXPECT_EQ(lines[index].empty(), blank) << "line " << index + 1;
    EXPECT_LE(columns(lines[index]), 79u) << "line " << index + 1;
    // The split consumes CR LF pairs only, so a stray CR or LF is still inside a line here.
    EXPECT_EQ(lines[index].find_first_of("\r\n"), std::string::npos) << "line " << index + 1;
  }
  const std::string& address = lines[22];
  const std::size_t code = address.find(order_code);
  ASSERT_NE(code, std::string::npos) << address;
  // Guards the code - 1 below, which would wrap around at 0.
  ASSERT_GT(code, 0u);
  EXPECT_NE(address[code - 1], ' ');
  // If the code ends the line, this reads the terminating NUL, which std::string allows, and the
  // check passes.
  EXPECT_NE(address[code + order_code.size()], ' ');
}

}  // namespace expected_text
