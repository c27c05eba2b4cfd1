// The system calls behind toolframe/platform.h, for 64-bit Windows: the
// standard handles directly, without the C runtime's streams or text mode.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform.h"
#include "windows_text.h"

namespace toolframe::platform {

namespace {

HANDLE standard_handle(int handle) {
  static const DWORD names[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  return GetStdHandle(names[handle]);
}

// Asked of the system once a handle: reads ask it again for every block.
bool is_console(int handle) {
  static int known[] = {-1, -1, -1};
  if (known[handle] < 0) {
    DWORD mode = 0;
    known[handle] = GetConsoleMode(standard_handle(handle), &mode) != 0 ? 1 : 0;
  }
  return known[handle] == 1;
}

// cmd.exe decoded the typed or batch-file bytes with the console's input
// code page (the OEM one without a console); encoding the text back with it
// hands the tools the bytes DOS would have given them.
UINT command_code_page() {
  const UINT console = GetConsoleCP();
  return console != 0 ? console : GetOEMCP();
}

// text (length characters, its NULs included) as bytes of the code page,
// NUL-terminated, in memory from malloc; nullptr when none is left.
char* to_bytes(const wchar_t* text, int length, UINT code_page) {
  const int size = WideCharToMultiByte(code_page, 0, text, length, nullptr, 0, nullptr, nullptr);
  auto* bytes = static_cast<char*>(std::malloc(static_cast<std::size_t>(size) + 1));
  if (bytes == nullptr) return nullptr;
  WideCharToMultiByte(code_page, 0, text, length, bytes, size, nullptr, nullptr);
  bytes[size] = '\0';
  return bytes;
}

// The environment block as entries, cmd.exe's own left out; nullptr when
// no memory was left for it.
char** environment_entries(UINT code_page) {
  wchar_t* const block = GetEnvironmentStringsW();
  if (block == nullptr) return static_cast<char**>(std::calloc(1, sizeof(char*)));
  const wchar_t* end = block;
  std::size_t entries = 0;
  while (*end != L'\0') {
    while (*end != L'\0') ++end;
    ++end;
    ++entries;
  }
  char* const bytes = to_bytes(block, static_cast<int>(end - block), code_page);
  auto** const list = static_cast<char**>(std::malloc((entries + 1) * sizeof(char*)));
  FreeEnvironmentStringsW(block);
  if (bytes == nullptr || list == nullptr) {
    std::free(bytes);
    std::free(list);
    return nullptr;
  }
  std::size_t kept = 0;
  for (char* entry = bytes; *entry != '\0'; entry += std::strlen(entry) + 1) {
    if (!windows::is_command_interpreter_entry(entry)) list[kept++] = entry;
  }
  list[kept] = nullptr;
  return list;
}

char** environment_list = nullptr;

}  // namespace

long read_handle(int handle, unsigned char* buffer, std::size_t size) {
  const HANDLE system_handle = standard_handle(handle);
  DWORD count = 0;
  if (!ReadFile(system_handle, buffer, static_cast<DWORD>(size), &count, nullptr)) {
    // A pipe whose writer has gone has ended.
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
  }
  if (is_console(handle)) count = static_cast<DWORD>(windows::fold_console_line(buffer, count));
  return static_cast<long>(count);
}

bool write_handle(int handle, const unsigned char* data, std::size_t size) {
  DWORD written = 0;
  if (!WriteFile(standard_handle(handle), data, static_cast<DWORD>(size), &written, nullptr)) {
    // A reader that has gone ends the run quietly, as a broken pipe does
    // elsewhere; a full disk or any other failure is a failed write.
    const DWORD error = GetLastError();
    if (error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED || error == ERROR_BROKEN_PIPE) ExitProcess(1);
    return false;
  }
  return written == size;
}

bool seek_handle_to_start(int handle) {
  const HANDLE system_handle = standard_handle(handle);
  // Only a disk file has a start to go back to, whatever a pipe, NUL or the
  // console may answer.
  if (GetFileType(system_handle) != FILE_TYPE_DISK) return false;
  LARGE_INTEGER start{};
  return SetFilePointerEx(system_handle, start, nullptr, FILE_BEGIN) != 0;
}

bool handle_is_terminal(int handle) { return is_console(handle); }

void close_handle(int handle) { CloseHandle(standard_handle(handle)); }

void exit_process(int status) { ExitProcess(static_cast<UINT>(status) & 0xff); }

// A reader that has gone is met in write_handle.
void restore_default_broken_pipe() {}

// Windows offers no confinement that a process can enter alone and Wine
// can show; the tools keep their rights there.
bool confine_to_standard_streams() { return true; }

char* const* environment() { return environment_list; }

CommandWords command_words(int, char**) {
  static char empty[] = "";
  static char* words[] = {empty, nullptr, nullptr};
  const UINT code_page = command_code_page();
  const wchar_t* const line = GetCommandLineW();
  char* const bytes = to_bytes(line, static_cast<int>(std::wcslen(line)), code_page);
  environment_list = environment_entries(code_page);
  if (bytes == nullptr || environment_list == nullptr) return {0, nullptr};
  // The frame splits the tail as DOS did; the C runtime's own parsing and
  // wildcard expansion of main's arguments play no part.
  words[1] = bytes + (windows::command_tail(bytes).data() - bytes);
  return {2, words};
}

void* allocate(std::size_t size) { return std::malloc(size); }

void* reallocate(void* memory, std::size_t size) { return std::realloc(memory, size); }

void release(void* memory) { std::free(memory); }

}  // namespace toolframe::platform
