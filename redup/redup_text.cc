// REDUP's usage lines.
#include "redup_text.h"

namespace redup {

namespace {

// Holds the usage wording as constant strings that carry their own line breaks, and ties them to
// the tool's name in the one record that tool_main shows for an information request or an unusable
// count.
constexpr const char* USAGE_LINES[] = {
    "Usage:  REDUP [ number[.] [text or <text-file] ] [>result-file]\n\n",
    "   to echo the text or text-file to result-file number times.\n\n",
    "If number is specified and no text is on command line, text-file is used.\n",
    "If text is on command line, only 1 blank will separate any words, and a Return\n",
    "character will be appended.  (To suppress Return, end number with a \".\").\n",
    "If neither text nor text-file is specified, blank line(s) will be echoed.\n\n",
    "For example:\n\n",
    "REDUP              would echo a blank line.\n",
    "REDUP 6            would echo 6 blank lines.\n",
    "REDUP 6. -         would echo \"------\" with no Return character.\n",
    "REDUP 2 <MYFILE    would echo the contents of MYFILE twice.\n",
    "REDUP 1 ONE   TWO  would echo \"ONE TWO\" (eliminating extra blanks).\n",
};

}  // namespace

// The extern declaration in the header gives this const external linkage; without it the name
// would be local here.
const toolframe::ToolText REDUP_TEXT{"REDUP", "RD", USAGE_LINES};

}  // namespace redup
