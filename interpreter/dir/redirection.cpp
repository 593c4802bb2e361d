#include "interpreter/dir/redirection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/names/ascii_case.h"
#include "interpreter/dir/name_pattern.h"
#include "interpreter/shell/dos_path.h"
#include "interpreter/shell/error_text.h"
#include "interpreter/shell/printable.h"

namespace veltmora::cmd {
namespace {

RedirectionFailure failure(const std::string& what, const Redirection& redirection) {
  return {what + " - " + printable(redirection.target)};
}

// A regular file with a write permission bit (read-only counts for root
// too), or a character device such as /dev/null. A link, FIFO, socket,
// directory or block device is refused.
bool acceptable_target(const struct stat& info) {
  if (S_ISCHR(info.st_mode)) return true;
  return S_ISREG(info.st_mode) && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// A target that is no file to write (a directory, a link, a socket) or
// cannot be written is access denied, as DOS has it; a missing part of the
// way is a path not found.
std::string errno_message(int error) {
  switch (error) {
    case EISDIR:
    case EROFS:
    case ELOOP:
    case ENXIO: return error_text(EACCES);
    case ENOENT: return error_text(ENOTDIR);
    default: return error_text(error);
  }
}

}  // namespace

std::string TargetPlace::new_spelling() const { return names::to_lower_ascii(name); }

std::variant<TargetPlace, RedirectionFailure> place_redirection(const Redirection& redirection,
                                                                const std::string& cwd) {
  const auto path = split_dos_path(redirection.target);
  if (!path) return failure("Ungültiges Laufwerk", redirection);
  if (path->ends_in_separator || path->parts.empty())
    return failure("Ungültiger Dateiname", redirection);
  const std::string& name = path->parts.back();
  if (has_wildcards(name) || name == "." || name == ".." || name.find('/') != std::string::npos)
    return failure("Ungültiger Dateiname", redirection);

  auto directory =
      resolve_directory(path->absolute ? "/" : cwd, path->parts, path->parts.size() - 1);
  if (!directory) return failure(error_text(ENOTDIR), redirection);
  return TargetPlace{std::move(*directory), name};
}

std::string find_target_spelling(const TargetPlace& place) {
  return find_spelling(place.directory, place.name).value_or(place.new_spelling());
}

std::variant<int, RedirectionFailure> open_redirection(const Redirection& redirection,
                                                       const TargetPlace& place,
                                                       const std::string& spelling) {
  const std::string file = join_linux_path(place.directory, spelling);
  struct stat info {};
  if (::lstat(file.c_str(), &info) == 0 && !acceptable_target(info))
    return failure(error_text(EACCES), redirection);

  // A link planted in the last part is never followed (ELOOP), and a FIFO
  // is not waited for; what was opened is checked again.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK |
                    (redirection.append ? O_APPEND : O_TRUNC);
  const int fd = ::open(file.c_str(), flags, 0666);
  if (fd < 0) return failure(errno_message(errno), redirection);
  if (::fstat(fd, &info) != 0 || !acceptable_target(info)) {
    ::close(fd);
    return failure(error_text(EACCES), redirection);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace veltmora::cmd
