// REDUP's screens record and messages.
#pragma once

#include "toolframe/screens.h"

namespace redup {

// Shares the usage record, defined once in redup_text.cc, and the error messages that tool_main
// writes or hands to finish_run.
extern const toolframe::ToolText REDUP_TEXT;

inline constexpr const char* WRITE_FAILURE = "\nREDUP:  Cannot write.  Insufficient disk space?\n";
inline constexpr const char* READ_FAILURE = "\nREDUP:  Cannot read standard input.\n";
inline constexpr const char* TOO_MUCH_TEXT = "REDUP:  too much text on command line.\n";

}  // namespace redup
