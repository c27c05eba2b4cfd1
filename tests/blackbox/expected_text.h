// The screens as the tools must write them, for the black-box tests.
#pragma once

#include <string>

namespace expected_text {

/// Each tool's whole usage block, as written to standard error.
std::string redup_usage();
std::string colpluck_usage();

/// Checks the shape of an information screen: 23 lines, each ended by CR LF
/// and at most 79 columns, the heading, the blank lines, and order_code
/// inside the last line with no blank beside it.
void check_info_screen(const std::string& screen, const std::string& order_code);

}  // namespace expected_text
