// The two screens and the texts that both tools share.
#include "screens.h"

#include "exit_status.h"
#include "process.h"
#include "stream.h"

namespace toolframe {

namespace {

// The information screen up to the mailing address, which the last piece
// begins: the tool's order code follows it on the same line, with no blank
// on either side, and INFO_ADDRESS_END ends that line.
constexpr const char* INFO_PIECES[] = {
    "\n\t\t   P R O G R A M    I N F O R M A T I O N\n",
    "This program is one of the Glimmerdale Batch Kit from Tallowquay Software.\n",
    "It is free software under the MIT licence: you may copy it, change it and\n",
    "pass it on, with or without changes, as the licence that comes with it says.\n",
    "It is supplied as it is, without warranty of any kind; use it at your risk.\n\n",
    "Also in the kit:  TABFOLD    turns tab characters into blanks and back\n",
    "                  PADWELL    pads or trims every line to one width\n",
    "                  HEXGLANCE  shows a file as hexadecimal beside its text\n",
    "                  DIRTALLY   adds up the sizes of the files in a directory\n",
    "                  KEYPAUSE   waits for a key press, with a time limit\n",
    "                  CASEFLIP   turns text into capitals or small letters\n",
    "                  TRIMDUST   removes the blanks at the end of every line\n",
    "                  ROWTALLY   counts the lines, words and bytes of a file\n\n",
    "ORDER FORM      The complete Glimmerdale Batch Kit, all ten tools\n",
    "   ___ kit on one 5.25-inch disk  . . . . . . . at 15.00 each   _______\n",
    "   ___ kit on one 3.5-inch disk . . . . . . . . at 17.00 each   _______\n",
    "   ___ printed User Guide . . . . . . . . . . . at  8.00 each   _______\n",
    "       Postage and packing, any quantity  . . . . . .  4.00     _______\n\n",
    "Mail to: Tallowquay Software, Dept. #",
};
// With the order code "AB", the line reads "#AB-10" where the three pieces meet.
constexpr const char* INFO_ADDRESS_END = "-10, Box 17, Glimmerdale Quay\n";

constexpr const char* VERSION_PIECE =
    "\nGlimmerdale Batch Kit 1.0  (C) 2026 Tallowquay Software.  MIT licence.\n\n";
constexpr const char* CLOSING_START = "\nFor complete instructions, see User Guide (type \"";
constexpr const char* CLOSING_END = " ??\")\n";

}  // namespace

bool is_info_request(int count, char* const* vector) {
  return count > 1 && vector[1][0] == '?' && vector[1][1] == '?';
}

// No put_text result is checked here. Once a write to a file or pipe has failed, the stream
// refuses the later pieces without another system call, and end_process still exits with
// EXIT_INFO, where finish_run would have turned the failure into EXIT_ERROR.
void show_info_screen(const ToolText& text) {
  for (const char* piece : INFO_PIECES) put_text(piece, stdout);
  put_text(text.order_code, stdout);
  put_text(INFO_ADDRESS_END, stdout);
  end_process(EXIT_INFO);
}

// The tool's own lines stand between the shared version and closing pieces. put_text adds no line
// break after a piece, so a last usage line without one would run on into CLOSING_START, whose
// leading line feed would then only end that line instead of leaving a blank one.
void show_usage(const ToolText& text) {
  put_text(VERSION_PIECE, stderr);
  for (const char* piece : text.usage_lines) put_text(piece, stderr);
  put_text(CLOSING_START, stderr);
  put_text(text.tool_name, stderr);
  put_text(CLOSING_END, stderr);
}

}  // namespace toolframe
