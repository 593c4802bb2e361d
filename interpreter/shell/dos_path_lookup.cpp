// The part of DOS paths that looks at the Linux disk; the rest is text alone.
#include <sys/stat.h>

#include "interpreter/shell/dos_path.h"

namespace veltmora::cmd {

// stat follows links, so a link to a directory counts; any failure of stat reads as no.
bool is_directory(const std::string& linux_path) {
  struct stat info {};
  return ::stat(linux_path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<std::string> resolve_directory(std::string start,
                                             const std::vector<std::string>& parts,
                                             std::size_t count) {
  std::string current = std::move(start);
  // `count` lets a caller stop before the last parts; a count past the end does no harm.
  for (std::size_t i = 0; i < count && i < parts.size(); ++i) {
    if (parts[i] == ".") continue;
    if (parts[i] == "..") {
      // Goes up by text alone: after a link to a directory, ".." leads back to the directory
      // holding the link, not to the parent of its target.
      current = parent_linux_path(current);
      continue;
    }
    const auto spelling = find_spelling(current, parts[i]);
    if (!spelling) return std::nullopt;
    current = join_linux_path(current, *spelling);
    if (!is_directory(current)) return std::nullopt;
  }
  return current;
}

}  // namespace veltmora::cmd
