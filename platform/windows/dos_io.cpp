#include "platform/api/dos_io.h"

#include <windows.h>

#include "platform/api/dos_files.h"
#include "platform/pc/video_bios.h"
#include "platform/windows/handle_table.h"
#include "platform/windows/win32_errors.h"

namespace platform {

namespace {

// The console device shows text where the cursor stands, as DOS's does.
void write_to_console(const uint8_t* bytes, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) bios_teletype(bytes[i]);
}

// A write of nothing sets the length of a disk file to the position.
DosAnswer cut_at_pointer(windows::WindowsHandle& h) {
  if (GetFileType(h.handle) != FILE_TYPE_DISK) return DosAnswer::success(0);
  if (!SetEndOfFile(h.handle) && h.named)
    return DosAnswer::failure(windows::dos_error_for_win32(GetLastError(), true));
  return DosAnswer::success(0);
}

}  // namespace

DosAnswer dos_get_device_info(uint16_t handle) {
  windows::WindowsHandle* h = windows::find_handle(handle);
  if (!h) return DosAnswer::failure(dos_error::invalid_handle);
  if (h->console)
    return DosAnswer::success(device_bits::character_device | device_bits::console_input |
                              device_bits::console_output);
  if (GetFileType(h->handle) == FILE_TYPE_DISK) return DosAnswer::success(dos_get_current_drive());
  // Other devices and pipes are devices without console bits.
  return DosAnswer::success(device_bits::character_device);
}

DosAnswer dos_write(uint16_t handle, const uint8_t* bytes, uint16_t count) {
  windows::WindowsHandle* h = windows::find_handle(handle);
  if (!h)
    return DosAnswer::failure(handle == standard_printer ? dos_error::general_failure
                                                         : dos_error::invalid_handle);
  if (h->console) {
    write_to_console(bytes, count);
    return DosAnswer::success(count);
  }
  if (count == 0) return cut_at_pointer(*h);
  uint16_t written = 0;
  while (written < count) {
    DWORD n = 0;
    BOOL ok = WriteFile(h->handle, bytes + written, count - written, &n, nullptr);
    written = static_cast<uint16_t>(written + n);
    if (ok && n > 0) continue;
    DWORD error = ok ? ERROR_SUCCESS : GetLastError();
    // A full disk or a closed pipe is a short count, as on DOS.
    if (written > 0 || ok || windows::is_disk_full(error) || error == ERROR_NO_DATA ||
        error == ERROR_BROKEN_PIPE)
      break;
    if (handle == standard_printer) return DosAnswer::failure(dos_error::general_failure);
    // Standard files keep a plain refusal, so that a lost console cannot
    // turn every later report into another critical error.
    return DosAnswer::failure(h->named ? windows::dos_error_for_win32(error, true)
                                       : dos_error::access_denied);
  }
  return DosAnswer::success(written);
}

void dos_direct_console_output(uint8_t byte) { dos_write(standard_output, &byte, 1); }

}  // namespace platform
