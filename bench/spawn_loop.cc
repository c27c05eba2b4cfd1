// Whole runs of a few commands, interleaved, for the start-up benchmarks:
// ROUNDS rounds, each starting every command RUNS times in a row and
// waiting for it, the commands taking turns at going first. Prints, for
// each command, the median over the rounds of its wall time per run, and
// its ratio to the first command's.
//
//   spawn_loop ROUNDS RUNS COMMAND [-- COMMAND]...
//
// A command's words are its program and arguments, after any NAME=VALUE
// words for its environment and a <FILE word for its standard input
// (/dev/null otherwise); its standard output and error go to /dev/null.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Command {
  std::string text;
  std::string input = "/dev/null";
  std::vector<char*> arguments;
  std::vector<char*> environment;
};

double now() {
  timespec time{};
  ::clock_gettime(CLOCK_MONOTONIC, &time);
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

void run(const Command& command) {
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, 0, command.input.c_str(), O_RDONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  if (::posix_spawn(&child, command.arguments[0], &actions, nullptr, command.arguments.data(),
                    command.environment.data()) != 0) {
    std::fprintf(stderr, "spawn_loop: can't start %s\n", command.arguments[0]);
    std::exit(1);
  }
  ::posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  ::waitpid(child, &status, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: spawn_loop ROUNDS RUNS COMMAND [-- COMMAND]...\n");
    return 2;
  }
  const int rounds = std::atoi(argv[1]);
  const int runs = std::atoi(argv[2]);
  std::vector<Command> commands(1);
  for (int index = 3; index < argc; ++index) {
    Command& command = commands.back();
    if (std::strcmp(argv[index], "--") == 0) {
      commands.emplace_back();
      continue;
    }
    command.text += (command.text.empty() ? "" : " ") + std::string(argv[index]);
    if (command.arguments.empty() && argv[index][0] == '<') {
      command.input = argv[index] + 1;
    } else if (command.arguments.empty() && std::strchr(argv[index], '=') != nullptr) {
      command.environment.push_back(argv[index]);
    } else {
      command.arguments.push_back(argv[index]);
    }
  }
  for (Command& command : commands) {
    if (command.arguments.empty()) {
      std::fprintf(stderr, "spawn_loop: a command without a program\n");
      return 2;
    }
    command.arguments.push_back(nullptr);
    for (char** entry = environ; *entry != nullptr; ++entry) command.environment.push_back(*entry);
    command.environment.push_back(nullptr);
  }
  std::vector<std::vector<double>> times(commands.size());
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t turn = 0; turn < commands.size(); ++turn) {
      const std::size_t which = (turn + static_cast<std::size_t>(round)) % commands.size();
      const double start = now();
      for (int count = 0; count < runs; ++count) run(commands[which]);
      times[which].push_back((now() - start) / runs);
    }
  }
  double first = 0;
  for (std::size_t which = 0; which < commands.size(); ++which) {
    std::vector<double>& each = times[which];
    std::sort(each.begin(), each.end());
    const double median = each[each.size() / 2];
    if (which == 0) first = median;
    std::printf("%10.1f us %6.3f  %s\n", median * 1e6, median / first, commands[which].text.c_str());
  }
  return 0;
}
