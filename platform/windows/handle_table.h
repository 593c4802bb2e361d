#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/api/dos_io.h"

// DOS handles of the Windows machine and the Win32 handles behind them.
namespace platform::windows {

struct WindowsHandle {
  HANDLE handle = INVALID_HANDLE_VALUE;
  bool console = false;  // a console input or screen buffer
  bool named = false;    // opened by name, not a standard file
};

// Handles 0, 1 and 2 from the process's standard handles; handle 4 from
// VELTMORA_PRINTER, or PRN, opened when first written.
void attach_standard_handles();

// The open handle, or nullptr.
WindowsHandle* find_handle(uint16_t handle);

// The lowest free handle above the standard ones, given the file; or
// nullptr when all are taken (the caller then closes it).
WindowsHandle* take_free_handle(HANDLE file, uint16_t* handle);

// Takes the handle out of the table and gives back what it held.
WindowsHandle release_handle(uint16_t handle);

// Closes every file opened by name: the process is ending.
void close_all_handles();

}  // namespace platform::windows
