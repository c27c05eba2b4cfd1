// Building the argument vector from argv and from the long command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_platform.h"
#include "toolframe/arguments.h"

namespace {

using Words = std::vector<std::string>;

// Owns C strings for argv or an environment, with the null entry at the end.
class CStrings {
 public:
  // The pointers lead into storage_, the object's own copy of the words. They stay valid only
  // while storage_ is unchanged, and a copied object would still point into the first one.
  explicit CStrings(const Words& words) : storage_(words) {
    for (std::string& word : storage_) pointers_.push_back(word.data());
    pointers_.push_back(nullptr);
  }
  char** get() { return pointers_.data(); }
  // The null entry is not counted, just as argc leaves it out.
  int size() const { return static_cast<int>(storage_.size()); }

 private:
  Words storage_;
  std::vector<char*> pointers_;
};

// Reads exactly count entries and never the null one after them, so an empty vector gives no
// words.
Words entries_of(const toolframe::ArgumentVector& vector) {
  Words words;
  for (int index = 0; index < vector.count; ++index) words.emplace_back(vector.entries[index]);
  return words;
}

// The name becomes the test's name. The first word of argv stands for the tool's own name, which
// the expected entries show as an empty string; a long command line brings no such entry.
struct Case {
  const char* name;
  Words argv;
  Words environment;
  Words expected;
};

class ArgumentVectorTest : public ::testing::TestWithParam<Case> {};

TEST_P(ArgumentVectorTest, SplitsAtBlanksAndTabsOnly) {
  const Case& row = GetParam();
  CStrings argv(row.argv);
  CStrings environment(row.environment);
  toolframe::ArgumentVector vector;
  ASSERT_TRUE(toolframe::build_argument_vector(argv.size(), argv.get(), environment.get(), vector));
  EXPECT_EQ(entries_of(vector), row.expected);
  // The null entry must follow the last word even when count is 0, as in the case of the lone
  // equals sign.
  EXPECT_EQ(vector.entries[vector.count], nullptr);
  toolframe::release_argument_vector(vector);
}

// Longer than the budget of 32767 bytes, so it is the budget that ends the word and not the text.
const std::string long_word(40000, 'w');

// In the budget cases the search pays for each entry it passes, with its zero byte: "A=" and 98
// letters cost 101 bytes, which leaves 32666 for the text. With 32764 letters the cost is 32767,
// so nothing is left to reach "=X" and argv is used.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArgumentVectorTest,
    ::testing::Values(
        Case{"BlanksAndTabsAroundWords", {"tool", " \t3", "abc   def\t "}, {}, {"", "3", "abc", "def"}},
        Case{"EmptyCommandLine", {"tool"}, {}, {""}},
        Case{"EmptyArgumentsVanish", {"tool", "", "x", ""}, {}, {"", "x"}},
        Case{"QuotesAreOrdinary", {"tool", "\"two words\"", "a\\b"}, {}, {"", "\"two", "words\"", "a\\b"}},
        Case{"OtherWhiteSpaceIsPartOfAWord", {"tool", "a\nb\rc\vd"}, {}, {"", "a\nb\rc\vd"}},
        Case{"LongCommandLineReplacesArgv", {"tool", "ignored"}, {"PATH=/bin", "=X 2 hello"}, {"X", "2", "hello"}},
        Case{"FirstOfTwoLongCommandLines", {"tool"}, {"=first one", "=second"}, {"first", "one"}},
        Case{"LoneEqualsSignGivesNoEntries", {"tool", "x"}, {"=",}, {}},
        Case{"EntryWithEqualsLaterIsNotALongLine", {"tool", "a"}, {"A==X"}, {"", "a"}},
        Case{"EmptyEntryEndsTheEnvironment", {"tool", "a"}, {"A=1", "", "=X y"}, {"", "a"}},
        Case{"BudgetCutsTheText", {"tool"}, {"=" + long_word}, {long_word.substr(0, 32767)}},
        Case{"BudgetSharedWithTheSearch", {"tool"}, {"A=" + std::string(98, 'a'), "=" + long_word},
             {long_word.substr(0, 32767 - 101)}},
        Case{"SearchThatExhaustsTheBudgetFallsBack", {"tool", "tail"},
             {"A=" + std::string(32764, 'a'), "=X"}, {"", "tail"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ArgumentCap, FullVectorIsAcceptedOneMoreIsRefused) {
  Words argv{"tool"};
  // The tool's name takes the first place, so counting from 1 fills the vector exactly to the cap.
  for (std::size_t index = 1; index < toolframe::MAX_ARGUMENTS; ++index) argv.push_back("w");
  CStrings at_cap(argv);
  CStrings no_environment({});
  toolframe::ArgumentVector vector;
  ASSERT_TRUE(toolframe::build_argument_vector(at_cap.size(), at_cap.get(), no_environment.get(), vector));
  EXPECT_EQ(vector.count, static_cast<int>(toolframe::MAX_ARGUMENTS));

  argv.push_back("w");
  CStrings over_cap(argv);
  EXPECT_FALSE(toolframe::build_argument_vector(over_cap.size(), over_cap.get(), no_environment.get(), vector));
  EXPECT_EQ(vector.entries, nullptr) << "what was built is released";
}

TEST(ArgumentCap, LongCommandLineAtItsBudgetFitsTheCap) {
  // One-letter words fill the 32767-byte budget with exactly MAX_ARGUMENTS
  // words, so only argv can go past the cap.
  std::string line;
  // The line holds one word more than the cap. In 32767 bytes there is room for 16384 letters and
  // the 16383 blanks between them, so the last word lies past the budget.
  for (std::size_t index = 0; index <= toolframe::MAX_ARGUMENTS; ++index) line += "w ";
  CStrings argv({"tool"});
  CStrings environment({"=" + line});
  toolframe::ArgumentVector vector;
  ASSERT_TRUE(toolframe::build_argument_vector(argv.size(), argv.get(), environment.get(), vector));
  EXPECT_EQ(vector.count, static_cast<int>(toolframe::MAX_ARGUMENTS));
  toolframe::release_argument_vector(vector);
}

// Memory may run out for the copy or at any growth of the vector, the first
// entry's included: the build then fails cleanly, and with one allocation
// more it gets further, until it succeeds.
TEST(ArgumentMemory, RunningOutAtAnyEntryFailsTheBuild) {
  Words argv{"tool"};
  for (int index = 0; index < 300; ++index) argv.push_back(std::to_string(index));
  CStrings words(argv);
  CStrings no_environment({});
  // The tool's name becomes an empty entry; the 300 numbers follow in order.
  Words expected{""};
  expected.insert(expected.end(), argv.begin() + 1, argv.end());
  // Counts the allocations that may succeed. The loop leaves it at the first number with which the
  // build succeeds, which the last check then uses.
  std::size_t allowed = 0;
  for (;; ++allowed) {
    fake_platform::reset();
    fake_platform::state().allocations_before_failure = allowed;
    toolframe::ArgumentVector vector;
    const bool built = toolframe::build_argument_vector(words.size(), words.get(), no_environment.get(), vector);
    if (!built) {
      // A failed build must leave no vector behind, so there is nothing to release before the next
      // round.
      EXPECT_EQ(vector.entries, nullptr);
      continue;
    }
    EXPECT_EQ(entries_of(vector), expected);
    toolframe::release_argument_vector(vector);
    break;
  }
  // Lifts the allocation limit, so that it does not reach into tests that run later.
  fake_platform::reset();
  // The copy, then the vector growing from its first entry to 301 entries.
  EXPECT_GE(allowed, 3U);
}

}  // namespace
