// COLPLUCK's screens record and messages.
#pragma once

#include "set_table.h"
#include "toolframe/screens.h"

namespace colpluck {

extern const toolframe::ToolText COLPLUCK_TEXT;

inline constexpr const char* WRITE_FAILURE = "\nCOLPLUCK:  Cannot write.  Insufficient disk space?\n";
inline constexpr const char* READ_FAILURE = "\nCOLPLUCK:  Cannot read standard input.\n";

/// The message that follows the usage block for error, or nullptr when the
/// usage block says it all.
const char* set_error_message(SetError error);

}  // namespace colpluck
