// Joining REDUP's words.
#include "join_words.h"

#include <cstring>

namespace redup {

// Copies each word behind the previous one, checking the length before every copy; on false, text
// holds the words so far without a terminator.
bool join_words(char* const* first, char* const* last, char* text) {
  std::size_t length = 0;
  for (char* const* word = first; word != last; ++word) {
    const std::size_t size = std::strlen(*word);
    if (length + size > MAX_TEXT) return false;
    std::memcpy(text + length, *word, size);
    length += size;
    if (word + 1 != last) text[length++] = ' ';
  }
  text[length] = '\0';
  return true;
}

}  // namespace redup
