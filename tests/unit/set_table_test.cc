// Parsing COLPLUCK's position/length pairs into the set table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "colpluck/set_table.h"

namespace {

using colpluck::SetError;
using colpluck::SetTable;

struct Parsed {
  SetError error;
  /// The sets before the ending entry, as position/length pairs.
  std::vector<std::pair<int, int>> sets;
};

Parsed parse(std::vector<std::string> arguments) {
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  SetTable table;
  table.fill({-1, -1});
  Parsed parsed{colpluck::parse_sets(pointers.data(), pointers.data() + pointers.size(), table), {}};
  if (parsed.error == colpluck::SET_OK) {
    std::size_t index = 0;
    for (; index < table.size() && table[index].length != 0; ++index) {
      parsed.sets.emplace_back(table[index].position, table[index].length);
    }
    EXPECT_LT(index, table.size()) << "no ending entry";
  }
  return parsed;
}

std::vector<std::string> pairs(int count, const std::string& position, const std::string& length) {
  std::vector<std::string> arguments;
  for (int index = 0; index < count; ++index) {
    arguments.push_back(position);
    arguments.push_back(length);
  }
  return arguments;
}

struct Case {
  std::vector<std::string> arguments;
  SetError error;
  std::vector<std::pair<int, int>> sets = {};
};

TEST(ParseSets, ErrorsAndAcceptedSets) {
  using enum SetError;
  const std::vector<Case> cases{
      {{}, SET_BAD_COUNT},
      {{"1"}, SET_BAD_COUNT},
      {{"1", "2", "3"}, SET_BAD_COUNT},
      // The count is checked before any pair: bad pairs do not matter.
      {{"0", "0", "0"}, SET_BAD_COUNT},
      {{"2", "1", "4", "1"}, SET_OK, {{2, 1}, {4, 1}}},
      {{"5", "0"}, SET_BAD_LENGTH},
      {{"0", "5"}, SET_BAD_POSITION},
      // A bad length in the same pair takes the place of a bad position.
      {{"0", "0"}, SET_BAD_LENGTH},
      // The first faulty pair decides; the next one is never examined.
      {{"0", "1", "5", "0"}, SET_BAD_POSITION},
      {{"1", "1", "1", "x"}, SET_BAD_LENGTH},
      {{"30000", "30000"}, SET_OK, {{30000, 30000}}},
      {{"30001", "1"}, SET_BAD_POSITION},
      {{"1", "30001"}, SET_BAD_LENGTH},
      {{"-5", "1"}, SET_BAD_POSITION},
      {{"1", "-5"}, SET_BAD_LENGTH},
      {{"65537", "1"}, SET_BAD_POSITION},
      {{"99999", "1"}, SET_BAD_POSITION},
      // Five characters, sign and trailing characters included.
      {{"+3000", "1"}, SET_OK, {{3000, 1}}},
      {{"00001", "1"}, SET_OK, {{1, 1}}},
      {{"+30000", "1"}, SET_BAD_POSITION},
      {{"000001", "1"}, SET_BAD_POSITION},
      {{"1", "000001"}, SET_BAD_LENGTH},
      {{"7x", "2"}, SET_OK, {{7, 2}}},
      {{"12abc", "1"}, SET_OK, {{12, 1}}},
      {{"12abcd", "1"}, SET_BAD_POSITION},
      {{"x7", "1"}, SET_BAD_POSITION},
      {{"+", "1"}, SET_BAD_POSITION},
      {{"1", "3.9"}, SET_OK, {{1, 3}}},
      // Leading blanks are skipped but count as characters.
      {{" 1234", "\t2"}, SET_OK, {{1234, 2}}},
      {{"  1234", "1"}, SET_BAD_POSITION},
      // Far too many digits: refused, not overflowed into range.
      {{"1", std::string(40, '9')}, SET_BAD_LENGTH},
      {{"4294967297", "1"}, SET_BAD_POSITION},
      // Only the first character of a position is looked at for the asterisk.
      {{"*", "3"}, SET_OK, {{0, 3}}},
      {{"*123456", "1"}, SET_OK, {{0, 1}}},
      {{"*x", "2", "4", "99"}, SET_OK, {{0, 2}, {4, 99}}},
      {{"1", "*"}, SET_BAD_LENGTH},
      {{"*", "*"}, SET_BAD_LENGTH},
      {{"*", "0"}, SET_BAD_LENGTH},
      {{"a*", "1"}, SET_BAD_POSITION},
  };
  for (const Case& expected : cases) {
    std::string shown;
    for (const std::string& argument : expected.arguments) shown += "[" + argument + "]";
    const Parsed parsed = parse(expected.arguments);
    EXPECT_EQ(parsed.error, expected.error) << shown;
    EXPECT_EQ(parsed.sets, expected.sets) << shown;
  }
}

TEST(ParseSets, AThousandPairsAreTheLimit) {
  const Parsed thousand = parse(pairs(1000, "3", "4"));
  EXPECT_EQ(thousand.error, colpluck::SET_OK);
  EXPECT_EQ(thousand.sets, (std::vector<std::pair<int, int>>(1000, {3, 4})));

  // The pair that would exceed the limit is not examined, so even a
  // malformed one gives the limit's message.
  for (const auto& [position, length] : std::vector<std::pair<std::string, std::string>>{{"1", "1"}, {"0", "0"}}) {
    std::vector<std::string> arguments = pairs(1000, "3", "4");
    arguments.push_back(position);
    arguments.push_back(length);
    EXPECT_EQ(parse(arguments).error, colpluck::SET_TOO_MANY) << position << " " << length;
  }

  // An error within the first thousand still wins.
  std::vector<std::string> arguments = pairs(1001, "3", "4");
  arguments[1998] = "0";
  EXPECT_EQ(parse(arguments).error, colpluck::SET_BAD_POSITION);
}

}  // namespace
