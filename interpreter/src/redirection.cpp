/*
 * Opens the target file of a redirection, going from DOS path to directory to file name, and
 * returns either a descriptor that the caller must close or a message ready to show. Every check
 * on the path comes before the open, so a refused target is neither created nor emptied.
 */
#include "redirection.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "dos_path.h"
#include "name_pattern.h"
#include "platform/ascii_case.h"
#include "printable.h"

namespace veltmora::cmd {
namespace {

RedirectionFailure failure(const std::string& what, const Redirection& redirection) {
  return {what + " - " + printable(redirection.target)};
}

std::string errno_message(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return "Zugriff verweigert";
    case ENOENT:
    case ENOTDIR: return "Pfad nicht gefunden";
    default: return std::strerror(error);
  }
}

}  // namespace

std::variant<int, RedirectionFailure> open_redirection(const Redirection& redirection,
                                                       const std::string& cwd) {
  const auto path = split_dos_path(redirection.target);
  if (!path) return failure("Ungültiges Laufwerk", redirection);
  // Such a target names no file; past this test there is a last part to take.
  if (path->ends_in_separator || path->parts.empty())
    return failure("Ungültiger Dateiname", redirection);
  const std::string& name = path->parts.back();
  if (has_wildcards(name) || name == "." || name == ".." || name.find('/') != std::string::npos)
    return failure("Ungültiger Dateiname", redirection);

  const auto directory =
      resolve_directory(path->absolute ? "/" : cwd, path->parts, path->parts.size() - 1);
  if (!directory) return failure("Pfad nicht gefunden", redirection);

  std::string file;
  // An existing file keeps its spelling on disk, while a new one is created in lower case: OUT.TXT
  // becomes out.txt.
  if (const auto spelling = find_spelling(*directory, name)) {
    file = join_linux_path(*directory, *spelling);
    struct stat info {};
    // Mode 0444 is refused, 0644 goes on to the open.
    if (::stat(file.c_str(), &info) == 0 &&
        (S_ISDIR(info.st_mode) || (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0))
      return failure("Zugriff verweigert", redirection);  // read-only counts for root too
  } else {
    file = join_linux_path(*directory, platform::to_lower_ascii(name));
  }

  // O_TRUNC empties an existing file at the open, while O_APPEND puts each write at its end.
  const int flags =
      O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | (redirection.append ? O_APPEND : O_TRUNC);
  const int fd = ::open(file.c_str(), flags, 0666);
  if (fd < 0) return failure(errno_message(errno), redirection);
  return fd;
}

}  // namespace veltmora::cmd
