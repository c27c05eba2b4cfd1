// What the black-box tables share: building the standard handles, and one
// row of command line, handles and exact expected result.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/process_runner.h"

namespace rows {

inline test_support::Input of_kind(test_support::InputKind kind, std::string bytes = "") {
  test_support::Input input;
  input.kind = kind;
  input.bytes = std::move(bytes);
  return input;
}

/// A regular file holding bytes, its handle standing at offset.
inline test_support::Input file(std::string bytes, long offset = 0) {
  test_support::Input input = of_kind(test_support::InputKind::File, std::move(bytes));
  input.offset = offset;
  return input;
}

inline test_support::Input pipe_of(std::string bytes) {
  return of_kind(test_support::InputKind::Pipe, std::move(bytes));
}

inline const test_support::Output to_file{};

/// A run of program with the arguments and the standard handles given.
test_support::Invocation invocation(std::string program, std::vector<std::string> arguments,
                                    test_support::Input input = {}, test_support::Output output = {});

/// Every byte value from 0 to 255 but 26, which ends the tools' input.
std::string all_bytes_but_eof_mark();

/// text count times over.
std::string times(int count, const std::string& text);

struct Row {
  const char* name;
  const char* why;
  std::vector<std::string> arguments;
  test_support::Input input;
  test_support::Output output;
  std::string out;
  std::string err;
  int status;
  std::vector<std::string> environment = {};
};

/// Runs program as the row says and compares stdout, stderr and the status
/// exactly; no signal may end it.
void expect_row(const std::string& program, const Row& row);

/// Runs request with a file-size limit that the output crosses in the
/// middle of a block, as a filling disk does: what fitted stays (the first
/// limit bytes of full_output), then write_failure and status 1.
void expect_disk_fill_reported(test_support::Invocation request, const std::string& full_output,
                               std::size_t limit, const std::string& write_failure);

/// Runs each request with standard error closed and expects its status
/// unchanged: messages are never checked.
void expect_statuses_without_stderr(const std::vector<std::pair<test_support::Invocation, int>>& cases);

/// The row's name, for the test's own name.
struct RowName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    return info.param.name;
  }
};

}  // namespace rows
