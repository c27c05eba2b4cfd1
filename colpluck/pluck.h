// COLPLUCK's main routine.
#pragma once

namespace colpluck {

/// COLPLUCK's entry routine, called once by the frame; ends the process.
void tool_main(int count, char** vector);

}  // namespace colpluck
