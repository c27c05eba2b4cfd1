// The per-character forms.
#include "references.h"

#include "colpluck/line_reader.h"
#include "toolframe/stream.h"

namespace references {

void put_raw_bytes(const std::string& bytes) {
  // Going through unsigned char keeps bytes from 128 up positive; where char is signed, byte 255
  // would otherwise be passed as -1.
  for (unsigned char byte : bytes) toolframe::put_raw_char(byte, toolframe::stdout);
}

void put_text_characters(const std::string& text) {
  for (unsigned char c : text) toolframe::put_text_char(c, toolframe::stdout);
}

void replay_bytewise() {
  // The result is not looked at: after a refused seek the loop simply copies whatever the stream
  // still delivers.
  toolframe::rewind_input();
  // Ends on a negative result, which stands for the end of input or a failed read, or on the mark,
  // which is taken from the input but not written.
  for (int byte; (byte = toolframe::get_raw_char(toolframe::stdin)) >= 0 && byte != toolframe::EOF_MARK;) {
    toolframe::put_raw_char(byte, toolframe::stdout);
  }
}

void repeat_text(const std::string& text, std::uint64_t total) {
  for (std::uint64_t copy = 0; copy < total; ++copy) put_text_characters(text);
}

std::vector<std::string> line_columns(int max) {
  std::vector<std::string> texts;
  std::vector<char> buffer(static_cast<std::size_t>(max) + 1);
  while (colpluck::read_line(buffer.data(), max, toolframe::stdin) != nullptr) {
    // Each text is copied out because the next read_line fills the same buffer.
    texts.emplace_back(buffer.data(), static_cast<std::size_t>(colpluck::cut_line_feed(buffer.data())));
  }
  return texts;
}

void note_input_left(std::vector<std::string>& texts) {
  // Both flags are noted before the loop below drains the input, as its reads could change
  // read_error.
  texts.emplace_back(colpluck::input_ended ? "ended" : "open");
  texts.emplace_back(toolframe::stdin.read_error ? "read error" : "no read error");
  std::string rest = "rest ";
  for (int byte; (byte = toolframe::get_raw_char(toolframe::stdin)) >= 0;) rest += static_cast<char>(byte);
  texts.push_back(rest);
}

void extract_characters(const std::string& line, const colpluck::SetTable& table) {
  const auto length = static_cast<int>(line.size());
  // The table carries no count; the walk ends at the entry whose length is 0, so one must be
  // present.
  for (const colpluck::ExtractSet* set = table.data(); set->length != 0; ++set) {
    // Position 0 marks line breaks, with length as their number: {0, 3} writes three, each going
    // out as CR LF.
    if (set->position == 0) {
      for (int breaks = 0; breaks < set->length; ++breaks) toolframe::put_text_char('\n', toolframe::stdout);
      continue;
    }
    // Columns from position on, at most length of them, up to the end of
    // the line.
    for (int column = set->position; column < set->position + set->length && column <= length; ++column) {
      // Columns count from 1, hence the - 1. On "abc" the set {2, 3} writes b and c, and stops
      // because column 4 is past the end.
      toolframe::put_text_char(static_cast<unsigned char>(line[static_cast<std::size_t>(column - 1)]),
                               toolframe::stdout);
    }
  }
}

void extract_input(int max, const colpluck::SetTable& table) {
  std::vector<char> buffer(static_cast<std::size_t>(max) + 1);
  // Each line is written before the next is read, so the order of reads and writes can be compared
  // too, not just the bytes.
  while (colpluck::read_line(buffer.data(), max, toolframe::stdin) != nullptr) {
    const auto length = static_cast<std::size_t>(colpluck::cut_line_feed(buffer.data()));
    extract_characters(std::string(buffer.data(), length), table);
  }
}

}  // namespace references
