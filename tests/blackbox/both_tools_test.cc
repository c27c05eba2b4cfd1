// What both tools must do alike, whatever their arguments.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "rows.h"
#include "support/process_runner.h"

namespace {

struct Tool {
  const char* name;
  const char* program;
  /// A command line that reads standard input.
  std::vector<std::string> reading_arguments;
};

class BothTools : public ::testing::TestWithParam<Tool> {};

// Opened for reading and writing (the shell's <>), the input stays as it was:
// what was read is never written back.
TEST_P(BothTools, AnInputOpenForWritingIsLeftAlone) {
  const test_support::ScratchDirectory scratch;
  const std::string contents = "hello\r\nworld\r\n";
  test_support::Invocation request = rows::invocation(GetParam().program, GetParam().reading_arguments, rows::file(""));
  request.input.path = scratch.write_file("input", contents);
  request.input.writable = true;
  const test_support::Result result = test_support::run(request);
  EXPECT_EQ(result.status, 0);
  std::ifstream input(request.input.path, std::ios::binary);
  const std::string after((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
  EXPECT_EQ(test_support::escaped(after), test_support::escaped(contents));
}

INSTANTIATE_TEST_SUITE_P(Tools, BothTools,
                         ::testing::Values(Tool{"Redup", REDUP_PATH, {"2"}}, Tool{"Colpluck", COLPLUCK_PATH, {"1", "1"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
