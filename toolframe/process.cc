// Process start and end.
#include "process.h"

#include <string_view>

#include "arguments.h"
#include "exit_status.h"
#include "platform.h"
#include "stream.h"

namespace toolframe {

namespace {

// Runs a tool from its raw command line to the exit status: it builds the arguments, settles the
// terminals, confines the process and then calls the tool. A failure before the tool runs goes
// through refuse, which writes straight to handle 2 without the stream layer. Later endings pass
// through end_process, which flushes before it exits.
constexpr std::string_view TOO_MANY_ARGS = "Too many args.";
constexpr std::string_view CANNOT_CONFINE = "Cannot give up all but the standard streams.\r\n";

[[noreturn]] void refuse(std::string_view message, int status) {
  platform::write_handle(2, reinterpret_cast<const unsigned char*>(message.data()), message.size());
  platform::exit_process(status);
}

// Lives until the process ends; the tool's words point into it.
ArgumentVector arguments;

}  // namespace

void start_process(int argc, char** argv, ToolMain tool_main) {
  platform::restore_default_broken_pipe();
  // This comes before environment(), since on Windows this call fills the list that environment()
  // returns.
  const platform::CommandWords command = platform::command_words(argc, argv);
  if (command.words == nullptr ||
      !build_argument_vector(command.count, command.words, platform::environment(), arguments)) {
    refuse(TOO_MANY_ARGS, EXIT_TOO_MANY_ARGS);
  }
  settle_consoles();
  // Nothing the tools do from here on needs more than their streams.
  if (!platform::confine_to_standard_streams()) refuse(CANNOT_CONFINE, EXIT_ERROR);
  tool_main(arguments.count, arguments.entries);
  // Reached only when the tool returns instead of ending the run itself.
  end_process(EXIT_DONE);
}

void end_process(int status) {
  close_stream(stdin);
  close_stream(stdout);
  close_stream(stderr);
  platform::exit_process(status);
}

void finish_run(const char* write_failure, const char* read_failure) {
  // Flushing comes first because a failure may show only when the last pending bytes go out.
  const bool write_failed = flush_output(stdout) < 0;
  const bool read_failed = stdin.read_error;
  if (write_failed) put_text(write_failure, stderr);
  if (read_failed) put_text(read_failure, stderr);
  end_process(write_failed || read_failed ? EXIT_ERROR : EXIT_DONE);
}

}  // namespace toolframe
