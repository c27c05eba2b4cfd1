// The per-character forms that the bulk paths replace, one character or
// byte at a time through get_raw_char, put_raw_char and put_text_char: what
// the equivalence tests and fuzz targets hold the bulk paths to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "colpluck/set_table.h"

namespace references {

/// put_raw_char for each byte, to standard output.
void put_raw_bytes(const std::string& bytes);

/// put_text_char for each character, to standard output.
void put_text_characters(const std::string& text);

/// One replay: rewind standard input, then copy it byte by byte up to its
/// end or byte 26.
void replay_bytewise();

/// text written with put_text_char, total times.
void repeat_text(const std::string& text, std::uint64_t total);

/// read_line and cut_line_feed on standard input until read_line returns
/// nothing: each text's columns.
std::vector<std::string> line_columns(int max);

/// What a pass over standard input leaves, added to texts as notes to
/// compare: input_ended, read_error, and the bytes still to be read (which
/// it reads).
void note_input_left(std::vector<std::string>& texts);

/// One line's extraction: each selected byte and each line break with its
/// own put_text_char.
void extract_characters(const std::string& line, const colpluck::SetTable& table);

/// read_line and cut_line_feed on standard input until read_line returns
/// nothing, each text's columns through extract_characters as soon as it
/// is read.
void extract_input(int max, const colpluck::SetTable& table);

}  // namespace references
