// The recording stand-in for the frame's system calls.
#include "fake_platform.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "toolframe/platform.h"
#include "toolframe/stream.h"

namespace fake_platform {

namespace {

// Where exit_process goes back to, while status_of runs its function.
std::jmp_buf* exit_target = nullptr;
// Kept apart from longjmp's own value, because setjmp can't return 0 from a jump and a status of 0
// must still come through.
int exit_status = 0;

}  // namespace

// Gives the status that end passes to exit_process, or -1 if end simply returns. The jump skips
// the frames in between without running destructors, so end must not leave objects there that need
// them.
int status_of(void (*end)()) {
  std::jmp_buf target;
  exit_target = &target;
  if (setjmp(target) != 0) {
    // The jump buffer lives in this frame, so the pointer is cleared on both ways out and can't
    // outlast it.
    exit_target = nullptr;
    return exit_status;
  }
  end();
  exit_target = nullptr;
  return -1;
}

State& state() {
  static State instance;
  return instance;
}

void reset() {
  state() = State{};
  for (toolframe::Stream* stream : {&toolframe::stdin, &toolframe::stdout, &toolframe::stderr}) {
    // The block came from std::realloc through this fake's allocator, or is null, and std::free
    // takes both. The stream then keeps only its handle and direction.
    std::free(stream->block);
    *stream = toolframe::Stream{stream->handle, stream->direction};
  }
}

std::string written(int handle) {
  std::string bytes;
  for (const Write& write : state().writes) {
    // Refused writes are recorded too, but their bytes never arrived, so they are left out here.
    // write_sizes counts them.
    if (write.handle == handle && write.accepted) bytes += write.bytes;
  }
  return bytes;
}

std::vector<std::size_t> write_sizes(int handle) {
  std::vector<std::size_t> sizes;
  for (const Write& write : state().writes) {
    if (write.handle == handle) sizes.push_back(write.bytes.size());
  }
  return sizes;
}

}  // namespace fake_platform

namespace toolframe::platform {

using fake_platform::State;
using fake_platform::state;

// Serves input in pieces of at most read_chunk bytes, up to the failure point. With 10 bytes of
// input, a failure at 6 and a chunk of 4, the calls return 4, 2 and then -1.
long read_handle(int handle, unsigned char* buffer, std::size_t size) {
  State& fake = state();
  fake.read_sizes.push_back(size);
  fake.writes_before_read.push_back(fake.writes.size());
  const auto at = static_cast<std::size_t>(handle);
  const std::string& input = fake.input[at];
  std::size_t& position = fake.position[at];
  // Tested before the end of the input, so a failure point equal to the input's length gives -1
  // where a plain end gives 0.
  if (position >= fake.read_failure_at[at]) return -1;
  const std::size_t end = std::min(input.size(), fake.read_failure_at[at]);
  // The inner min keeps the unsigned subtraction from wrapping if the position is already past the
  // end.
  const std::size_t count = std::min({size, end - std::min(end, position), fake.read_chunk});
  std::memcpy(buffer, input.data() + position, count);
  position += count;
  return static_cast<long>(count);
}

bool write_handle(int handle, const unsigned char* data, std::size_t size) {
  State& fake = state();
  const auto at = static_cast<std::size_t>(handle);
  // The count rises on refused calls as well, so with a limit of 2 the first two writes pass and
  // each later one fails until a reset.
  const bool accepted = fake.write_count[at]++ < fake.writes_before_failure[at];
  fake.writes.push_back({handle, std::string(reinterpret_cast<const char*>(data), size), accepted});
  return accepted;
}

bool seek_handle_to_start(int handle) {
  // Counted before the refusal, so a test sees attempts as well as successes.
  ++state().seeks;
  if (state().refuse_seek) return false;
  state().position[handle] = 0;
  return true;
}

bool handle_is_terminal(int handle) { return state().terminals.count(handle) > 0; }

void close_handle(int handle) { state().closed.push_back(handle); }

void exit_process(int status) {
  if (fake_platform::exit_target == nullptr) std::abort();  // ended outside status_of
  fake_platform::exit_status = status;
  std::longjmp(*fake_platform::exit_target, 1);
}

void restore_default_broken_pipe() {}

bool confine_to_standard_streams() { return true; }

char* const* environment() {
  static char* const empty[] = {nullptr};
  return empty;
}

CommandWords command_words(int argc, char** argv) { return {argc, argv}; }

// New memory is marked, so that a byte handed to the system without having
// been written shows, however the allocator reuses what an earlier trial
// wrote.
void* allocate(std::size_t size) {
  // Going through reallocate puts both kinds of request under the same refusal flag and countdown.
  void* const memory = reallocate(nullptr, size);
  if (memory != nullptr) std::memset(memory, 0xee, size);
  return memory;
}

void* reallocate(void* memory, std::size_t size) {
  // On refusal the old block is untouched and still belongs to the caller, as with realloc. A
  // countdown of 1 lets one request through and refuses the next.
  if (state().refuse_memory || state().allocations_before_failure == 0) return nullptr;
  --state().allocations_before_failure;
  return std::realloc(memory, size);
}

void release(void* memory) { std::free(memory); }

}  // namespace toolframe::platform
