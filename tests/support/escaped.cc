// Bytes shown so that a failed comparison tells exactly which differ.
#include <cstdio>

#include "process_runner.h"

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

}  // namespace test_support
