// The bulk paths, called as the tools call them.
#include "bulk_forms.h"

#include <algorithm>

#include "colpluck/line_pass.h"
#include "toolframe/stream.h"

namespace bulk_forms {

namespace {

// Calls put for each run of bytes, the rest after the given runs last.
template <typename Put>
void in_runs(const std::string& bytes, const std::vector<std::size_t>& runs, Put put) {
  std::size_t at = 0;
  for (const std::size_t run : runs) {
    const std::size_t size = std::min(run, bytes.size() - at);
    put(bytes.data() + at, size);
    at += size;
  }
  put(bytes.data() + at, bytes.size() - at);
}

}  // namespace

void put_raw_runs(const std::string& bytes, const std::vector<std::size_t>& runs) {
  in_runs(bytes, runs, [](const char* data, std::size_t size) {
    toolframe::put_raw_run(reinterpret_cast<const unsigned char*>(data), size, toolframe::stdout);
  });
}

void put_text_runs(const std::string& text, const std::vector<std::size_t>& runs) {
  in_runs(text, runs, [](const char* data, std::size_t size) { toolframe::put_text_run(data, size, toolframe::stdout); });
}

std::vector<std::string> line_columns(int max) {
  std::vector<std::string> texts;
  std::vector<char> buffer(static_cast<std::size_t>(max) + 1);
  colpluck::for_each_line(buffer.data(), max, toolframe::stdin, [&](std::span<const colpluck::LineColumns> lines) {
    for (const colpluck::LineColumns& columns : lines) {
      texts.emplace_back(columns.bytes, static_cast<std::size_t>(columns.length));
    }
  });
  return texts;
}

}  // namespace bulk_forms
