// What both process runners share: bytes shown so that a failed comparison
// tells exactly which differ, and what the runner says when it ends a tool.
#include <cstdio>

#include "process_runner.h"
#include "runner_stops.h"

namespace test_support {

std::string escaped(std::string_view bytes) {
  std::string text;
  for (unsigned char byte : bytes) {
    switch (byte) {
      case '\r': text += "\\r"; break;
      case '\n': text += "\\n\n"; break;
      case '\t': text += "\\t"; break;
      case '\\': text += "\\\\"; break;
      default:
        if (byte >= 32 && byte < 127) {
          text += static_cast<char>(byte);
        } else {
          char code[8];
          std::snprintf(code, sizeof code, "\\x%02x", byte);
          text += code;
        }
    }
  }
  return text;
}

std::string past_output_bound(const Invocation& request) {
  return "it wrote more than the runner's bound of " + std::to_string(request.output_bound) + " bytes";
}

std::string past_time(const Invocation& request) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%g s", request.timeout_seconds);
  return std::string("it ran longer than the runner's ") + seconds;
}

void report_stop(const Invocation& request, Result& result) {
  if (result.stopped_by_runner.empty()) return;
  if (result.out.size() > STOPPED_OUTPUT_SHOWN) result.out.resize(STOPPED_OUTPUT_SHOWN);
  std::fprintf(stderr, "process runner: %s ended: %s\n", request.program.c_str(), result.stopped_by_runner.c_str());
}

}  // namespace test_support
