// COLPLUCK's usage lines and argument messages.
#include "colpluck_text.h"

namespace colpluck {

namespace {

constexpr const char* USAGE_LINES[] = {
    "Usage:  COLPLUCK {position or *} length ...  <file-to-extract  [>result]\n",
    "  to extract from position length characters from each line of file-to-extract.\n\n",
    "Specify asterisk to insert length number of Return characters.\n",
    "Multiple position-length specifications are allowed.\n\n",
    "Examples:\n",
    "COLPLUCK   2 1   4 1  <MYFILE  >CHARS\n",
    "extracts characters 2 and 4 from each line of MYFILE, and puts result in CHARS.\n\n",
    "COLPLUCK   4 99  * 1  <MYFILE\n",
    "in effect deletes columns 1 through 3 of MYFILE\n",
    "(the \"* 1\" displays the result on separate lines)\n",
};

}  // namespace

const toolframe::ToolText COLPLUCK_TEXT{"COLPLUCK", "CP", USAGE_LINES};

const char* set_error_message(SetError error) {
  switch (error) {
    case SET_BAD_LENGTH: return "\nLength must be a number from 1 to 30000!\n";
    case SET_BAD_POSITION: return "\nPosition must be a number from 1 to 30000 or asterisk!\n";
    case SET_TOO_MANY: return "\nYou may not specify more than 1000 sets of position/lengths!\n";
    case SET_OK:
    case SET_BAD_COUNT: break;
  }
  return nullptr;
}

}  // namespace colpluck
