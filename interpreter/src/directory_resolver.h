#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>

#include "dos_path.h"

namespace veltmora::cmd {

// The directories that a list's DOS paths lead through, each resolved once:
// the many paths of a `dir /s` list share their leading parts, which are then
// looked up once each rather than once a path.
class DirectoryResolver {
 public:
  explicit DirectoryResolver(std::string cwd) : cwd_(std::move(cwd)) {}

  // As resolve_directory from "/" or the current directory: the directory
  // that the first `count` parts of `path` name, or empty.
  std::optional<std::string> resolve(const DosPath& path, std::size_t count);

 private:
  std::string cwd_;
  // By the parts as spelled, joined by backslashes, "\" first when absolute.
  std::unordered_map<std::string, std::optional<std::string>> known_;
};

}  // namespace veltmora::cmd
