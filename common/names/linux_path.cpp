/*
 * Joins and splits Linux paths as text alone, without asking the file system.
 */
#include "common/names/linux_path.h"

namespace names {

std::string join_linux_path(const std::string& directory, std::string_view name) {
  std::string joined = directory;
  if (joined.empty() || joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

std::string parent_linux_path(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // Both "name" and "/name" give "/", while "/a/b" gives "/a".
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace names
