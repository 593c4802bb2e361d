/*
 * Resolves the leading parts of a path by recursion on the next shorter prefix, remembering the
 * result for each prefix of one part or more.
 */
#include "directory_resolver.h"

namespace veltmora::cmd {

std::optional<std::string> DirectoryResolver::resolve(const DosPath& path, std::size_t count) {
  if (count == 0) return path.absolute ? std::string("/") : cwd_;
  std::string key = path.absolute ? "\\" : "";
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) key += '\\';
    key += path.parts[i];
  }
  // A remembered failure is returned too, so a missing directory is looked up once. Keys keep the
  // case as spelled: `A\b` and `a\b` are resolved separately.
  if (const auto known = known_.find(key); known != known_.end()) return known->second;
  std::optional<std::string> found = resolve(path, count - 1);
  if (found) {
    const std::string& part = path.parts[count - 1];
    if (part == "..") {
      found = parent_linux_path(*found);
    } else if (part != ".") {
      const auto spelling = find_spelling(*found, part);
      found = spelling ? std::optional(join_linux_path(*found, *spelling)) : std::nullopt;
      if (found && !is_directory(*found)) found.reset();
    }
  }
  return known_.emplace(std::move(key), std::move(found)).first->second;
}

}  // namespace veltmora::cmd
