// The exit statuses the frame hands to the system.
#pragma once

namespace toolframe {

/// Run completed and all output written.
inline constexpr int EXIT_DONE = 0;
/// Usage or argument error, or output (or input) that failed.
inline constexpr int EXIT_ERROR = 1;
/// The information screen was shown.
inline constexpr int EXIT_INFO = 10;
/// The argument vector could not be built; the tool never ran.
inline constexpr int EXIT_TOO_MANY_ARGS = 200;

}  // namespace toolframe
