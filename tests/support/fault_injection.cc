// A preload library for the black-box tests: the tools' read and write
// calls on one handle are interrupted, come up short, report nothing or
// fail, on cue, so that the real system-call layer meets the faults that
// files, pipes and devices do not show on demand.
//
// TOOLTEST_FAULTS holds faults separated by commas, each CALL:HANDLE:NTH:WHAT
// with CALL read or write, NTH counting that call on that handle from 1,
// and WHAT one of
//   eintr  the call is interrupted before it does anything
//   zero   the call reports 0 bytes and does nothing
//   short  the call does at most half of what was asked
//   fail   the call fails with EIO
// Each fault strikes once.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum Call { CALL_READ, CALL_WRITE };
enum What { WHAT_NONE, WHAT_EINTR, WHAT_ZERO, WHAT_SHORT, WHAT_FAIL };

constexpr int MAX_HANDLE = 3;
// How many calls each handle has seen, for each call.
long calls[2][MAX_HANDLE];

// What strikes this call, if anything. The faults are read from the
// environment each time; the tools make few calls.
What fault_for(Call call, int handle) {
  if (handle < 0 || handle >= MAX_HANDLE) return WHAT_NONE;
  const long nth = ++calls[call][handle];
  const char* faults = std::getenv("TOOLTEST_FAULTS");
  while (faults != nullptr && *faults != '\0') {
    char name[8] = {};
    char what[8] = {};
    int fault_handle = -1;
    long fault_nth = -1;
    int used = 0;
    if (std::sscanf(faults, "%7[a-z]:%d:%ld:%7[a-z]%n", name, &fault_handle, &fault_nth, what, &used) != 4) break;
    const bool this_call = std::strcmp(name, call == CALL_READ ? "read" : "write") == 0;
    if (this_call && fault_handle == handle && fault_nth == nth) {
      if (std::strcmp(what, "eintr") == 0) return WHAT_EINTR;
      if (std::strcmp(what, "zero") == 0) return WHAT_ZERO;
      if (std::strcmp(what, "short") == 0) return WHAT_SHORT;
      if (std::strcmp(what, "fail") == 0) return WHAT_FAIL;
    }
    faults += used;
    if (*faults == ',') ++faults;
  }
  return WHAT_NONE;
}

template <typename Function>
Function real(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// The call made as asked, or the fault that strikes it.
template <typename Buffer, typename Real>
ssize_t with_fault(Call call, int handle, Buffer buffer, size_t size, Real next) {
  switch (fault_for(call, handle)) {
    case WHAT_EINTR: errno = EINTR; return -1;
    case WHAT_ZERO: return 0;
    case WHAT_SHORT: return next(handle, buffer, size > 1 ? size / 2 : size);
    case WHAT_FAIL: errno = EIO; return -1;
    case WHAT_NONE: break;
  }
  return next(handle, buffer, size);
}

}  // namespace

extern "C" ssize_t read(int handle, void* buffer, size_t size) {
  static const auto next = real<ssize_t (*)(int, void*, size_t)>("read");
  return with_fault(CALL_READ, handle, buffer, size, next);
}

extern "C" ssize_t write(int handle, const void* data, size_t size) {
  static const auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
  return with_fault(CALL_WRITE, handle, data, size, next);
}
