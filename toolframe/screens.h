// The information screen and the usage block, shared by both tools.
#pragma once

#include <span>

namespace toolframe {

/// What a tool contributes to the two screens.
struct ToolText {
  /// The name as the user types it, for the usage block's closing line.
  const char* tool_name;
  /// Two capital letters placed inside the information screen's address line.
  const char* order_code;
  /// The tool's own usage pieces, each carrying its own line breaks.
  std::span<const char* const> usage_lines;
};

/// True when there is a first argument and it begins with "??".
bool is_info_request(int count, char* const* vector);

/// Writes the information screen to standard output and ends the run with
/// EXIT_INFO, whether or not the screen could be written.
[[noreturn]] void show_info_screen(const ToolText& text);

/// Writes the usage block to standard error. The caller ends the run.
void show_usage(const ToolText& text);

}  // namespace toolframe
