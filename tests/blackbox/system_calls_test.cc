// The real system-call layer meeting faults, injected into the tools' own
// read and write calls by a preload library: interrupted calls are made
// again, a short write goes on with the rest, a write that reports nothing
// or fails is a failed write, and a read that fails ends the input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rows.h"

namespace {

using rows::file;
using rows::Row;
using rows::times;
using rows::to_file;

// The environment that injects faults: CALL:HANDLE:NTH:WHAT, comma-separated.
// The sanitizers' runtime would otherwise insist on coming first.
std::vector<std::string> injecting(const std::string& faults) {
  return {"LD_PRELOAD=" FAULT_INJECTION_PATH, "TOOLTEST_FAULTS=" + faults, "ASAN_OPTIONS=verify_asan_link_order=0"};
}

const std::string REDUP_WRITE_FAILURE = "\r\nREDUP:  Cannot write.  Insufficient disk space?\r\n";
const std::string COLPLUCK_WRITE_FAILURE = "\r\nCOLPLUCK:  Cannot write.  Insufficient disk space?\r\n";
const std::string COLPLUCK_READ_FAILURE = "\r\nCOLPLUCK:  Cannot read standard input.\r\n";

// 93 whole lines fill a first block of 1024 bytes but one byte.
const std::string LINES = times(300, "0123456789\n");

// A statically linked program has no loader to take the library.
void expect_fault_row(const std::string& program, const Row& row) {
  if (TOOLS_LINKED_STATICALLY) GTEST_SKIP() << "a static program loads no preloaded library, so no fault reaches it";
  rows::expect_row(program, row);
}

class RedupFault : public ::testing::TestWithParam<Row> {};
TEST_P(RedupFault, IsMetAsTheSystemMeansIt) { expect_fault_row(REDUP_PATH, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Faults, RedupFault,
    ::testing::Values(
        Row{"FirstReadInterrupted", "an interrupted read is made again", {"2"}, file("abc\r\n"), to_file,
            "abc\r\nabc\r\n", "", 0, injecting("read:0:1:eintr")},
        Row{"LaterReadInterrupted", "also in the middle of the input", {"2"}, file(LINES), to_file,
            LINES + LINES, "", 0, injecting("read:0:2:eintr")},
        Row{"WriteInterrupted", "an interrupted write is made again", {"3", "abc"}, {}, to_file,
            "abcabcabc\r\n", "", 0, injecting("write:1:1:eintr")},
        Row{"ShortWrite", "a write that does half goes on with the rest", {"500", "abcd"}, {}, to_file,
            times(500, "abcd") + "\r\n", "", 0, injecting("write:1:1:short,write:1:3:short")},
        Row{"WriteReportsNothing", "a write that transfers nothing has failed", {"3", "abc"}, {}, to_file, "",
            REDUP_WRITE_FAILURE, 1, injecting("write:1:1:zero")},
        Row{"WriteFails", "a failed write is reported", {"3", "abc"}, {}, to_file, "", REDUP_WRITE_FAILURE, 1,
            injecting("write:1:1:fail")}),
    rows::RowName());

class ColpluckFault : public ::testing::TestWithParam<Row> {};
TEST_P(ColpluckFault, IsMetAsTheSystemMeansIt) { expect_fault_row(COLPLUCK_PATH, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Faults, ColpluckFault,
    ::testing::Values(
        Row{"ReadsInterrupted", "interrupted reads are made again", {"1", "10", "*", "1"}, file(LINES), to_file,
            times(300, "0123456789\r\n"), "", 0, injecting("read:0:1:eintr,read:0:3:eintr")},
        Row{"ReadFailsMidLine", "a failed read drops the line it cut and is reported", {"1", "10", "*", "1"},
            file(LINES), to_file, times(93, "0123456789\r\n"), COLPLUCK_READ_FAILURE, 1, injecting("read:0:2:fail")},
        Row{"WriteReportsNothing", "a write that transfers nothing has failed", {"1", "10", "*", "1"}, file(LINES),
            to_file, "", COLPLUCK_WRITE_FAILURE, 1, injecting("write:1:1:zero")},
        Row{"ShortWritesGoOn", "short writes go on with the rest", {"1", "10", "*", "1"}, file(LINES), to_file,
            times(300, "0123456789\r\n"), "", 0, injecting("write:1:1:short,write:1:2:eintr,write:1:4:short")}),
    rows::RowName());

}  // namespace
