#include "platform/windows/win32_errors.h"

#include <windows.h>

#include "platform/api/dos_files.h"
#include "platform/pc/critical_error_info.h"
#include "platform/pc/extended_error.h"

namespace platform::windows {

namespace {

constexpr int not_critical = -1;

struct Win32Row {
  DWORD win32_error;
  uint16_t dos_error;
  uint16_t extended_error;  // 0: the DOS error itself
  int critical;             // a critical error code, or not_critical
};

// A full disk only reaches this table from an opening or creation: no room
// for a directory entry. Writes turn it into a short count first.
constexpr Win32Row win32_table[] = {
    {ERROR_FILE_NOT_FOUND, dos_error::file_not_found, 0, not_critical},
    {ERROR_PATH_NOT_FOUND, dos_error::path_not_found, 0, not_critical},
    {ERROR_INVALID_NAME, dos_error::path_not_found, 0, not_critical},
    {ERROR_BAD_PATHNAME, dos_error::path_not_found, 0, not_critical},
    {ERROR_DIRECTORY, dos_error::path_not_found, 0, not_critical},
    {ERROR_FILENAME_EXCED_RANGE, dos_error::path_not_found, 0, not_critical},
    {ERROR_INVALID_DRIVE, dos_error::path_not_found, 0, not_critical},
    {ERROR_BAD_NETPATH, dos_error::path_not_found, 0, not_critical},
    {ERROR_TOO_MANY_OPEN_FILES, dos_error::too_many_open_files, 0, not_critical},
    {ERROR_ACCESS_DENIED, dos_error::access_denied, 0, not_critical},
    {ERROR_FILE_EXISTS, dos_error::access_denied, 0, not_critical},
    {ERROR_ALREADY_EXISTS, dos_error::access_denied, 0, not_critical},
    {ERROR_SHARING_VIOLATION, dos_error::access_denied, dos_error::sharing_violation, not_critical},
    {ERROR_LOCK_VIOLATION, dos_error::access_denied, dos_error::lock_violation, not_critical},
    {ERROR_DISK_FULL, dos_error::access_denied, dos_error::directory_full, not_critical},
    {ERROR_HANDLE_DISK_FULL, dos_error::access_denied, dos_error::directory_full, not_critical},
    {ERROR_INVALID_HANDLE, dos_error::invalid_handle, 0, not_critical},
    {ERROR_WRITE_PROTECT, 0, 0, critical_code::write_protected},
    {ERROR_NOT_READY, 0, 0, critical_code::drive_not_ready},
    {ERROR_DEV_NOT_EXIST, 0, 0, critical_code::drive_not_ready},
    {ERROR_CRC, 0, 0, critical_code::data_error},
    {ERROR_SEEK, 0, 0, critical_code::seek_error},
    {ERROR_SECTOR_NOT_FOUND, 0, 0, critical_code::sector_not_found},
    {ERROR_WRITE_FAULT, 0, 0, critical_code::write_fault},
    {ERROR_READ_FAULT, 0, 0, critical_code::read_fault},
    {ERROR_GEN_FAILURE, 0, 0, critical_code::general_failure},
    {ERROR_IO_DEVICE, 0, 0, critical_code::write_fault},  // read fault when reading
};

}  // namespace

uint16_t dos_error_for_win32(unsigned long error, bool writing) {
  for (const Win32Row& row : win32_table) {
    if (row.win32_error != error) continue;
    if (row.critical != not_critical) {
      CriticalErrorInfo info;
      info.code = static_cast<uint8_t>(row.critical);
      if (error == ERROR_IO_DEVICE && !writing) info.code = critical_code::read_fault;
      info.writing = writing;
      raise_critical_error(info);
      return failed_on_critical_error;
    }
    set_extended_error(row.extended_error ? row.extended_error : row.dos_error);
    return row.dos_error;
  }
  set_extended_error(dos_error::access_denied);
  return dos_error::access_denied;
}

bool is_disk_full(unsigned long error) {
  return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL;
}

}  // namespace platform::windows
