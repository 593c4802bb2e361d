#pragma once

#include <cstdint>

// The DOS error for a Win32 error, from one table; the Windows machine's
// counterpart of the errno table of the Linux machines.
namespace platform::windows {

// The DOS error of a failed Win32 call (GetLastError's code), with DOS's
// extended error set. A failing or write-protected device first raises
// INT 24h, whose run handler does not come back.
uint16_t dos_error_for_win32(unsigned long error, bool writing);

// A Win32 error that a write turns into a short count: the disk is full.
bool is_disk_full(unsigned long error);

}  // namespace platform::windows
