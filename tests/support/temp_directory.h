#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// A fresh directory under the system's temporary directory, removed with
// everything in it at the end. Names are bytes, exactly as the file system
// holds them.
class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::string& path() const { return path_; }
  // The Linux path of a relative name inside; the empty name is the directory.
  std::string file(std::string_view relative) const;

  // Each entry is a relative path; one ending in '/' is a directory.
  void add(const std::vector<std::string>& entries) const;
  // Makes the directories on the way as needed.
  void write(std::string_view relative, std::string_view bytes) const;
  // A file not there reads as empty, as one not yet written.
  std::string read(std::string_view relative) const;
  // Whether an entry of that name is there, a dangling link too.
  bool exists(std::string_view relative) const;
  void set_mtime(std::string_view relative, long seconds_since_epoch) const;

  // Sorted names directly inside `relative` (for "nothing else was created" checks).
  std::vector<std::string> names(std::string_view relative = "") const;

  // Everything inside: each file's relative path with its bytes, each
  // directory's with a trailing '/' and no bytes.
  std::map<std::string, std::string> contents() const;

  // "C:\tmp\xyz" style DOS path of the directory.
  std::string dos_root() const;

 private:
  std::string path_;
};

}  // namespace test_support
