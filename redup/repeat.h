// REDUP's main routine.
#pragma once

namespace redup {

/// What one repetition writes.
enum RepeatMode {
  /// The joined words; one line break after the last repetition unless the
  /// first argument ends with ".".
  MODE_TEXT,
  /// One line break.
  MODE_LINE_BREAK,
  /// Standard input from its first byte up to its end or byte 26.
  MODE_REPLAY,
};

/// REDUP's entry routine, called once by the frame; ends the process.
void tool_main(int count, char** vector);

}  // namespace redup
