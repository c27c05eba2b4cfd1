// Runs a command on this process's own handles and reports the command's
// peak resident memory. A small process of its own does the fork, because a
// child's peak includes what it inherited before exec, and a test process is
// larger than the tools it measures.
//
//   peak_memory PROGRAM [ARGUMENT...]
//
// Writes "peak_rss_kib=N" as the last line of standard error and exits with
// the command's status (128 + the signal when a signal ended it).
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: peak_memory PROGRAM [ARGUMENT...]\n", stderr);
    return 2;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    execv(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return 2;
  std::fprintf(stderr, "peak_rss_kib=%ld\n", usage.ru_maxrss);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
