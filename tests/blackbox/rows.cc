// The shared row check.
#include "rows.h"

#include <gtest/gtest.h>

namespace rows {

std::string all_bytes_but_eof_mark() {
  std::string bytes;
  // The counter is an int because a char could never reach 256 and the loop would not end.
  for (int value = 0; value < 256; ++value) {
    if (value != 26) bytes += static_cast<char>(value);
  }
  return bytes;
}

std::string times(int count, const std::string& text) {
  std::string all;
  // A zero or negative count gives an empty string; times(3, "ab") gives "ababab".
  for (int index = 0; index < count; ++index) all += text;
  return all;
}

test_support::Invocation invocation(std::string program, std::vector<std::string> arguments,
                                    test_support::Input input, test_support::Output output) {
  test_support::Invocation request;
  request.program = std::move(program);
  request.arguments = std::move(arguments);
  request.input = std::move(input);
  request.output = output;
  return request;
}

void expect_row(const std::string& program, const Row& row) {
  // Adds the row's reason to any failure reported before this function returns.
  SCOPED_TRACE(row.why);
  test_support::Invocation request = invocation(program, row.arguments, row.input, row.output);
  request.environment = row.environment;
  // The skip returns from this function alone, before anything is run, so a caller with code after
  // the call still goes on.
  if (const std::string why = test_support::unsupported_here(request); !why.empty()) GTEST_SKIP() << why;
  const test_support::Result result = test_support::run(request);
  // ASSERT, unlike the EXPECTs below, returns at once: a run that the runner stopped has no
  // complete result to compare.
  ASSERT_EQ(result.stopped_by_runner, "");
  EXPECT_EQ(test_support::escaped(result.out), test_support::escaped(row.out));
  EXPECT_EQ(test_support::escaped(result.err), test_support::escaped(row.err));
  EXPECT_EQ(result.status, row.status);
  EXPECT_EQ(result.signal, 0);
}

void expect_disk_fill_reported(test_support::Invocation request, const std::string& full_output,
                               std::size_t limit, const std::string& write_failure) {
  request.file_size_limit = static_cast<long>(limit);
  if (const std::string why = test_support::unsupported_here(request); !why.empty()) GTEST_SKIP() << why;
  const test_support::Result result = test_support::run(request);
  // With a limit of 1500 and a full output of 4000 bytes, exactly the first 1500 must remain; a
  // full output shorter than the limit is expected whole.
  EXPECT_EQ(result.out, full_output.substr(0, limit));
  EXPECT_EQ(test_support::escaped(result.err), test_support::escaped(write_failure));
  EXPECT_EQ(result.status, 1);
}

void expect_statuses_without_stderr(const std::vector<std::pair<test_support::Invocation, int>>& cases) {
  // Each pair is copied, so the request can be changed although cases is const.
  for (auto [request, status] : cases) {
    request.close_error_output = true;
    const test_support::Result result = test_support::run(request);
    // Every request needs at least one argument, since a failure message names the case by its
    // first.
    EXPECT_EQ(result.status, status) << request.arguments[0];
    EXPECT_EQ(result.err, "");
  }
}

}  // namespace rows
