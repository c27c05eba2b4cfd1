// The Windows layer's pure pieces: the command tail, cmd.exe's own
// environment entries, and the fold of a typed line's CR LF.
#include <gtest/gtest.h>

#include <string>

#include "toolframe/windows_text.h"

namespace {

using toolframe::windows::command_tail;
using toolframe::windows::fold_console_line;
using toolframe::windows::is_command_interpreter_entry;

TEST(WindowsCommandTail, IsWhatFollowsTheProgramName) {
  struct Case {
    const char* line;
    const char* tail;
  };
  for (const Case& row : {
           Case{"redup 3 ho", " 3 ho"},
           Case{"redup.exe\t3", "\t3"},
           Case{"redup", ""},
           Case{"", ""},
           Case{R"("C:\Program Files\redup.exe" 3 ho)", " 3 ho"},
           // The closing quote ends the name even where no blank follows.
           Case{R"("redup.exe"3 ho)", "3 ho"},
           // Quotes after the name are ordinary characters of the tail.
           Case{R"(redup "a  b")", R"( "a  b")"},
           // A quote that never closes takes the whole line as the name.
           Case{R"("redup 3 ho)", ""},
       }) {
    EXPECT_EQ(command_tail(row.line), row.tail) << row.line;
  }
}

TEST(WindowsEnvironment, CommandInterpreterEntriesArePassedOver) {
  struct Case {
    const char* entry;
    bool own;
  };
  for (const Case& row : {
           Case{"=C:=C:\\work", true},
           Case{"=z:=Z:\\", true},
           Case{"=::=::\\", true},
           Case{"=ExitCode=00000001", true},
           Case{"=ExitCodeAscii=", true},
           // A caller's own long command line is kept.
           Case{"=redup 2 hello", false},
           Case{"=", false},
           Case{"=1:=x", false},
           Case{"=C:x", false},
           Case{"=exitcode=1", false},
           Case{"PATH=C:\\Windows", false},
       }) {
    EXPECT_EQ(is_command_interpreter_entry(row.entry), row.own) << row.entry;
  }
}

TEST(WindowsConsole, ATypedLinesCrLfArrivesAsOneLineFeed) {
  struct Case {
    std::string typed;
    std::string delivered;
  };
  for (const Case& row : {
           Case{"3 ho\r\n", "3 ho\n"},
           Case{"\r\n", "\n"},
           // Only the pair that closes the line folds.
           Case{"a\r\nb", "a\r\nb"},
           Case{"a\r", "a\r"},
           Case{"a\n", "a\n"},
           Case{"\x1a\r\n", "\x1a\n"},
           Case{"", ""},
       }) {
    std::string line = row.typed;
    const std::size_t size = fold_console_line(reinterpret_cast<unsigned char*>(line.data()), line.size());
    EXPECT_EQ(line.substr(0, size), row.delivered) << row.typed;
  }
}

}  // namespace
