// REDUP: writes its words, blank lines or its redirected input a given
// number of times.
#include "repeat.h"
#include "toolframe/process.h"

int main(int argc, char** argv) { toolframe::start_process(argc, argv, redup::tool_main); }
