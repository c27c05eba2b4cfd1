// What both process runners say when they end a tool themselves.
#pragma once

#include <string>

#include "process_runner.h"

namespace test_support {

/// Why the runner ended a tool that wrote past request's output bound.
std::string past_output_bound(const Invocation& request);

/// Why the runner ended a tool that ran past request's time.
std::string past_time(const Invocation& request);

/// When the runner ended the tool: cuts its output to what a comparison
/// shows and says why on the runner's standard error.
void report_stop(const Invocation& request, Result& result);

}  // namespace test_support
