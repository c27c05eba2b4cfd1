// Joining REDUP's words into the text it repeats.
#pragma once

#include <cstddef>

namespace redup {

/// The most characters of joined words REDUP accepts.
inline constexpr std::size_t MAX_TEXT = 2000;

/// Room join_words needs: MAX_TEXT characters, the blank that may follow a
/// word ending at MAX_TEXT before the next word is refused, the terminator.
inline constexpr std::size_t TEXT_BUFFER_SIZE = MAX_TEXT + 2;

/// Joins the words [first, last) by single blanks into text, which holds
/// TEXT_BUFFER_SIZE characters, and terminates it. Returns false when the
/// joined words would exceed MAX_TEXT characters.
bool join_words(char* const* first, char* const* last, char* text);

}  // namespace redup
