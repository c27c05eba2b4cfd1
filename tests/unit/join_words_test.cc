// Joining REDUP's words within MAX_TEXT.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "redup/join_words.h"

namespace {

// Joins words, or returns "<refused>".
std::string join(std::vector<std::string> words) {
  // join_words takes a range of char pointers, so the words are taken by value and stay alive in
  // this frame while it reads them.
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  // The array is one byte longer than the buffer join_words may fill. The '#' in that byte must
  // survive the call, after a refusal as well as after a join.
  char text[redup::TEXT_BUFFER_SIZE + 1];
  text[redup::TEXT_BUFFER_SIZE] = '#';
  const bool joined = redup::join_words(pointers.data(), pointers.data() + pointers.size(), text);
  EXPECT_EQ(text[redup::TEXT_BUFFER_SIZE], '#') << "wrote past the buffer";
  // text is read as a NUL-terminated string only after a successful join.
  return joined ? std::string(text) : "<refused>";
}

TEST(JoinWords, SingleBlanksBetweenWordsNoneAtTheEnds) {
  EXPECT_EQ(join({"ONE", "TWO", "3"}), "ONE TWO 3");
  EXPECT_EQ(join({"x"}), "x");
  EXPECT_EQ(join({}), "");
}

TEST(JoinWords, TwoThousandCharactersIsTheLimit) {
  EXPECT_EQ(join({std::string(2000, 'a')}), std::string(2000, 'a'));
  // The blanks count towards the limit: 1000 + 1 + 999 is exactly 2000, while two words of 1000
  // come to 2001 and are refused.
  EXPECT_EQ(join({std::string(1000, 'a'), std::string(999, 'b')}),
            std::string(1000, 'a') + " " + std::string(999, 'b'));
  EXPECT_EQ(join({std::string(2001, 'a')}), "<refused>");
  EXPECT_EQ(join({std::string(1000, 'a'), std::string(1000, 'b')}), "<refused>");
  // A word ending at 2000 still gets its blank before the next is refused.
  EXPECT_EQ(join({std::string(2000, 'a'), "b"}), "<refused>");
}

}  // namespace
