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

TEST(WindowsEnvironment, EveryDriveEntryIsPassedOverWhateverItsValue) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    for (const char drive : {letter, static_cast<char>(letter - 'A' + 'a')}) {
      const std::string root = std::string(1, letter) + ":\\";
      for (const std::string& value : {std::string(), root, root + "work dir"}) {
        const std::string entry = std::string("=") + drive + ":=" + value;
        EXPECT_TRUE(is_command_interpreter_entry(entry)) << entry;
      }
      // Without its second equals sign, or with a character between, the
      // entry is a caller's long command line.
      EXPECT_FALSE(is_command_interpreter_entry(std::string("=") + drive + ":")) << drive;
      EXPECT_FALSE(is_command_interpreter_entry(std::string("=") + drive + ": =x")) << drive;
    }
  }
  // The characters next to the letters in the code table are no drives.
  for (const char other : {'@', '[', '`', '{', '0', '9'}) {
    EXPECT_FALSE(is_command_interpreter_entry(std::string("=") + other + ":=x")) << other;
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
           // Lines as long as a line may be, and longer, fold alike.
           Case{std::string(29999, 'x') + "\r\n", std::string(29999, 'x') + "\n"},
           Case{std::string(30000, 'x') + "\r\n", std::string(30000, 'x') + "\n"},
           Case{std::string(30001, 'x') + "\r\n", std::string(30001, 'x') + "\n"},
           Case{std::string(30002, 'x') + "\r", std::string(30002, 'x') + "\r"},
       }) {
    std::string line = row.typed;
    const std::size_t size = fold_console_line(reinterpret_cast<unsigned char*>(line.data()), line.size());
    EXPECT_EQ(line.substr(0, size), row.delivered) << row.typed;
  }
}

}  // namespace
