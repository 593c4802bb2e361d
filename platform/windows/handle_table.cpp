#include "platform/windows/handle_table.h"

#include <array>
#include <cstdlib>

#include "platform/api/dos_io.h"
#include "platform/windows/code_page.h"

namespace platform::windows {

namespace {

std::array<WindowsHandle, handle_count> handles;
bool printer_tried = false;

// Handle 3 is the auxiliary device in DOS; files get 5 and up.
constexpr uint16_t first_file_handle = 5;

bool is_console(HANDLE h) {
  DWORD mode = 0;
  return GetConsoleMode(h, &mode) != 0;
}

// The printer is the file VELTMORA_PRINTER names, appended to, or else the
// system's PRN device.
void open_printer() {
  printer_tried = true;
  const char* name = std::getenv("VELTMORA_PRINTER");
  std::wstring path = name && *name ? wide_of(name) : std::wstring(L"PRN");
  HANDLE h = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) handles[standard_printer] = WindowsHandle{h, false, true};
}

}  // namespace

void attach_standard_handles() {
  constexpr DWORD standard[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (size_t n = 0; n < 3; ++n) {
    HANDLE h = GetStdHandle(standard[n]);
    if (h == nullptr || h == INVALID_HANDLE_VALUE) continue;
    handles[n] = WindowsHandle{h, is_console(h), false};
  }
}

WindowsHandle* find_handle(uint16_t handle) {
  if (handle >= handles.size()) return nullptr;
  if (handle == standard_printer && !printer_tried) open_printer();
  WindowsHandle& h = handles[handle];
  return h.handle != INVALID_HANDLE_VALUE ? &h : nullptr;
}

WindowsHandle* take_free_handle(HANDLE file, uint16_t* handle) {
  for (size_t n = first_file_handle; n < handles.size(); ++n) {
    if (handles[n].handle != INVALID_HANDLE_VALUE) continue;
    handles[n] = WindowsHandle{file, false, true};
    *handle = static_cast<uint16_t>(n);
    return &handles[n];
  }
  return nullptr;
}

WindowsHandle release_handle(uint16_t handle) {
  WindowsHandle taken = handles[handle];
  handles[handle] = WindowsHandle{};
  return taken;
}

void close_all_handles() {
  for (WindowsHandle& h : handles) {
    if (h.named) CloseHandle(h.handle);
    h = WindowsHandle{};
  }
}

}  // namespace platform::windows
