// Standard input as lines: CR LF folded to LF, long lines in pieces, byte 26
// ending the input.
#pragma once

#include "toolframe/stream.h"

namespace colpluck {

/// The most bytes of a line handed over at once; COLPLUCK's buffer holds
/// MAX_LINE + 1 bytes.
inline constexpr int MAX_LINE = 30001;

/// Set once the last line, one no line feed ended, has been returned; from
/// then on read_line returns nothing. One flag for the whole process.
extern bool input_ended;

/// Stores the next line of stream, or its next max bytes, in buffer (room
/// for max + 1 bytes) followed by a NUL, and returns buffer. A text ends
/// with its line feed when one ended the line, a carriage return directly
/// before it folded away. Returns nullptr at the end of the input, at byte
/// 26, or after a failed read, which drops the bytes of the line read so
/// far. Takes no byte from the stream that it does not store, but for the
/// 26 that ends the input. for_each_line (line_pass.h) is the pass's fast
/// form of calling it until it returns nothing.
char* read_line(char* buffer, int max, toolframe::Stream& stream);

/// Cuts the line feed that ends a text of read_line off (a NUL takes its
/// place) and returns the line's length: its bytes before the first NUL.
int cut_line_feed(char* line);

}  // namespace colpluck
