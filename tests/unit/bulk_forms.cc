// The bulk paths, called as the tools call them.
#include "bulk_forms.h"

#include <algorithm>

#include "colpluck/extraction_plan.h"
#include "colpluck/line_pass.h"
#include "toolframe/stream.h"

namespace bulk_forms {

namespace {

// Calls put for each run of bytes, the rest after the given runs last.
template <typename Put>
void in_runs(const std::string& bytes, const std::vector<std::size_t>& runs, Put put) {
  // Never passes the size of bytes, so the subtraction below cannot wrap. Runs beyond the end
  // become empty, and the last call is made even with nothing left: 10 bytes in runs of 4 and 8
  // give calls of 4, 6 and 0.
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

void put_writer_runs(const std::string& bytes, const std::vector<std::size_t>& runs) {
  using toolframe::RunWriter;
  std::vector<std::size_t> sizes;
  // Only the sizes are gathered here, the rest's included, so the list is never empty.
  in_runs(bytes, runs, [&](const char*, std::size_t size) { sizes.push_back(size); });
  const auto* const data = reinterpret_cast<const unsigned char*>(bytes.data());
  RunWriter out(toolframe::stdout);
  std::size_t at = 0;
  std::size_t index = 0;
  // Sizes of 4, 6 and 0 make one pair of 4 and 6 and leave the 0 for put; with an even number of
  // sizes the rest is the second half of the last pair.
  for (; index + 1 < sizes.size(); index += 2) {
    const std::size_t first = sizes[index];
    const std::size_t second = sizes[index + 1];
    if (second <= RunWriter::SHORT_PIECE) {
      // The short piece's source has SHORT_PIECE bytes to read.
      unsigned char piece[RunWriter::SHORT_PIECE] = {};
      std::copy_n(data + at + first, second, piece);
      out.put_pair_short(data + at, first, piece, second);
    } else {
      out.put_pair(data + at, first, data + at + first, second);
    }
    at += first + second;
  }
  if (index < sizes.size()) out.put(data + at, sizes[index]);
}

std::vector<std::string> line_columns(int max) {
  std::vector<std::string> texts;
  std::vector<char> buffer(static_cast<std::size_t>(max) + 1);
  colpluck::for_each_line(buffer.data(), max, toolframe::stdin, [&](std::span<const colpluck::LineColumns> lines) {
    for (const colpluck::LineColumns& columns : lines) {
      // Each text is copied because the result outlives buffer, which ends with this call.
      texts.emplace_back(columns.bytes, static_cast<std::size_t>(columns.length));
    }
  });
  return texts;
}

}  // namespace bulk_forms

namespace bulk_forms {

namespace {

// As the tool keeps it: for the whole run.
colpluck::ExtractionPlan plan;

}  // namespace

void extract_input(int max, const colpluck::SetTable& table) {
  // The plan is shared with extract_planned, so each settles it from its own table first;
  // otherwise the sets of an earlier call would still apply.
  colpluck::settle_plan(table, plan);
  std::vector<char> buffer(static_cast<std::size_t>(max) + 1);
  colpluck::for_each_line(buffer.data(), max, toolframe::stdin, [](std::span<const colpluck::LineColumns> lines) {
    colpluck::extract_lines(lines, plan);
  });
}

void extract_planned(const std::string& line, const colpluck::SetTable& table, std::size_t copies) {
  colpluck::settle_plan(table, plan);
  // Each element points at the same bytes of line, which the caller keeps alive during the call;
  // only the pointer and length are repeated.
  const std::vector<colpluck::LineColumns> lines(copies, {line.data(), static_cast<int>(line.size())});
  colpluck::extract_lines(lines, plan);
}

}  // namespace bulk_forms
