#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace veltmora::cmd::testing {

// A fresh directory under the system's temporary directory, removed again
// at the end of the test. Names are bytes, exactly as the file system holds them.
class TempTree {
 public:
  TempTree();
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path path(std::string_view relative) const;

  // Each entry is a relative path; one ending in '/' is a directory.
  void add(const std::vector<std::string>& entries) const;
  void write(std::string_view relative, std::string_view content) const;
  std::string read(std::string_view relative) const;
  bool exists(std::string_view relative) const;
  void set_mtime(std::string_view relative, long seconds_since_epoch) const;

  // Sorted names directly inside `relative` (for "nothing else was created" checks).
  std::vector<std::string> names(std::string_view relative = "") const;

  // Everything under the root: each file's relative path with its bytes, each
  // directory's with a trailing '/' and no bytes.
  std::map<std::string, std::string> contents() const;

  // "C:\tmp\xyz" style DOS path of the root.
  std::string dos_root() const;

 private:
  std::filesystem::path root_;
};

// Joins lines with CR LF after each, as the bare listing writes them.
std::string crlf(const std::vector<std::string>& lines);

}  // namespace veltmora::cmd::testing
