// COLPLUCK: writes chosen columns of every line of its standard input.
#include "pluck.h"
#include "toolframe/process.h"

int main(int argc, char** argv) { toolframe::start_process(argc, argv, colpluck::tool_main); }
