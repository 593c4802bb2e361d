/*
 * Writes bytes to the standard output or error handle, going on after a partial write, and sends
 * prefixed messages to standard error that way.
 */
#include "interpreter/shell/output.h"

#include <windows.h>

#include <algorithm>

#include "common/names/locale_charset.h"

namespace veltmora::cmd {

bool write_all(int fd, std::string_view bytes) {
  HANDLE handle = GetStdHandle(fd == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  while (!bytes.empty()) {
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 20));
    DWORD written = 0;
    // A write of no bytes counts as failure; retrying it could loop for ever.
    if (!WriteFile(handle, bytes.data(), wanted, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

void say(const std::string& message) {
  write_all(2, names::in_locale_charset("veltmora-cmd: " + message + "\n"));
}

}  // namespace veltmora::cmd
