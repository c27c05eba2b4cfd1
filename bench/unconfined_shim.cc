// Preloaded into a dynamically linked tool by bench/confinement. Built
// with BENCH_UNCONFINED it fails the tool's prctl(PR_SET_NO_NEW_PRIVS), so
// that the tool runs as it does where it can't confine itself; built
// without, it changes nothing, so that both sides load one library.
#include <dlfcn.h>
#include <sys/prctl.h>

#include <cerrno>
#include <cstdarg>

#ifdef BENCH_UNCONFINED
extern "C" int prctl(int option, ...) {
  va_list list;
  va_start(list, option);
  unsigned long arguments[4];
  for (unsigned long& argument : arguments) argument = va_arg(list, unsigned long);
  va_end(list);
  if (option == PR_SET_NO_NEW_PRIVS) {
    errno = EPERM;
    return -1;
  }
  using Prctl = int (*)(int, ...);
  const auto real = reinterpret_cast<Prctl>(::dlsym(RTLD_NEXT, "prctl"));
  return real(option, arguments[0], arguments[1], arguments[2], arguments[3]);
}
#endif
