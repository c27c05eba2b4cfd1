// The bulk paths as the equivalence tests and fuzz targets run them, beside
// the per-character forms in references.h. They live in a file of their
// own, so that the fuzz build traces the inline code of the frame and of
// the pass that the compiler puts into them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "colpluck/set_table.h"

namespace bulk_forms {

/// bytes through put_raw_run to standard output: in runs of the given
/// lengths (each cut to what is left), then the rest in one run.
void put_raw_runs(const std::string& bytes, const std::vector<std::size_t>& runs);

/// The same through put_text_run.
void put_text_runs(const std::string& text, const std::vector<std::size_t>& runs);

/// bytes through one RunWriter on standard output, in runs of the given
/// lengths (each cut to what is left) taken two at a time (put_pair, or
/// put_pair_short when the second is short enough), then the rest with
/// put.
void put_writer_runs(const std::string& bytes, const std::vector<std::size_t>& runs);

/// for_each_line on standard input: each line's columns.
std::vector<std::string> line_columns(int max);

/// COLPLUCK's pass as the tool runs it: the plan settled from table, then
/// for_each_line on standard input handing each batch of lines to
/// extract_lines.
void extract_input(int max, const colpluck::SetTable& table);

/// One line's extraction through the plan settled from table, copies
/// times over as one batch.
void extract_planned(const std::string& line, const colpluck::SetTable& table, std::size_t copies);

}  // namespace bulk_forms
