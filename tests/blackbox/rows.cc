// The shared row check.
#include "rows.h"

#include <gtest/gtest.h>

namespace rows {

std::string all_bytes_but_eof_mark() {
  std::string bytes;
  for (int value = 0; value < 256; ++value) {
    if (value != 26) bytes += static_cast<char>(value);
  }
  return bytes;
}

std::string times(int count, const std::string& text) {
  std::string all;
  for (int index = 0; index < count; ++index) all += text;
  return all;
}

void expect_row(const std::string& program, const Row& row) {
  SCOPED_TRACE(row.why);
  test_support::Invocation request;
  request.program = program;
  request.arguments = row.arguments;
  request.input = row.input;
  request.output = row.output;
  request.environment = row.environment;
  const test_support::Result result = test_support::run(request);
  EXPECT_EQ(test_support::escaped(result.out), test_support::escaped(row.out));
  EXPECT_EQ(test_support::escaped(result.err), test_support::escaped(row.err));
  EXPECT_EQ(result.status, row.status);
  EXPECT_EQ(result.signal, 0);
}

}  // namespace rows
