// COLPLUCK's main routine: the sets, then one pass over standard input.
#include "pluck.h"

#include "colpluck_text.h"
#include "extraction_plan.h"
#include "line_pass.h"
#include "line_reader.h"
#include "set_table.h"
#include "toolframe/exit_status.h"
#include "toolframe/process.h"
#include "toolframe/stream.h"

namespace colpluck {

namespace {

// Both live for the whole run; nothing is allocated per line.
SetTable table;
ExtractionPlan plan;
char line[MAX_LINE + 1];

}  // namespace

void tool_main(int count, char** vector) {
  if (toolframe::is_info_request(count, vector)) toolframe::show_info_screen(COLPLUCK_TEXT);

  const SetError error = parse_sets(vector + 1, vector + count, table);
  if (error != SET_OK) {
    toolframe::show_usage(COLPLUCK_TEXT);
    if (const char* message = set_error_message(error)) toolframe::put_text(message, toolframe::stderr);
    toolframe::end_process(toolframe::EXIT_ERROR);
  }

  settle_plan(table, plan);
  for_each_line(line, MAX_LINE, toolframe::stdin, [](std::span<const LineColumns> lines) { extract_lines(lines, plan); });
  toolframe::finish_run(WRITE_FAILURE, READ_FAILURE);
}

}  // namespace colpluck
