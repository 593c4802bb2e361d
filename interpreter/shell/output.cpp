#include "interpreter/shell/output.h"

#include <unistd.h>

#include <cerrno>

#include "common/names/locale_charset.h"

namespace veltmora::cmd {

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// A message that cannot be written has nowhere else to go.
void say(const std::string& message) {
  write_all(STDERR_FILENO, names::in_locale_charset("veltmora-cmd: " + message + "\n"));
}

}  // namespace veltmora::cmd
