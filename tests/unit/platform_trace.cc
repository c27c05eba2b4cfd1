// Trials over the recording platform.
#include "platform_trace.h"

#include <utility>

#include "colpluck/line_reader.h"
#include "fake_platform.h"
#include "toolframe/stream.h"

namespace platform_trace {

Trace traced(const Platform& platform, const std::string& input, const std::function<void()>& body) {
  using fake_platform::state;
  // Comes before the settings below, which it would clear, and gives the body streams with no
  // bytes or errors from an earlier trial.
  fake_platform::reset();
  colpluck::input_ended = false;
  if (platform.input_is_terminal) state().terminals.insert(0);
  if (platform.output_is_terminal) state().terminals.insert(1);
  state().refuse_memory = platform.refuse_memory;
  state().writes_before_failure[1] = platform.writes_before_failure;
  state().read_chunk = platform.read_chunk;
  state().read_failure_at[0] = platform.read_failure_at;
  state().refuse_seek = platform.refuse_seek;
  state().input[0] = input;
  // Has to follow the terminal settings, since it settles which streams are treated as consoles.
  toolframe::settle_consoles();
  body();
  // Output short of a full block is still in the stream's buffer; without the flush its write
  // would be missing from the trace.
  toolframe::flush_output(toolframe::stdout);
  Trace trace;
  // The records are moved out before the second reset clears the state they sit in.
  trace.writes = std::move(state().writes);
  trace.read_sizes = std::move(state().read_sizes);
  trace.writes_before_read = std::move(state().writes_before_read);
  trace.seeks = state().seeks;
  fake_platform::reset();
  return trace;
}

}  // namespace platform_trace
