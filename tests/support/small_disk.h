#pragma once

#include <string>

namespace test_support {

// A regular file on a file system of its own that has room for only so many
// bytes more: a tmpfs, bind-mounted over a path. Needs the right to mount;
// mounted() tells whether it was given.
class FileOnSmallDisk {
 public:
  // room is rounded up to whole pages of the tmpfs.
  FileOnSmallDisk(const std::string& path, size_t room);
  ~FileOnSmallDisk();
  FileOnSmallDisk(const FileOnSmallDisk&) = delete;
  FileOnSmallDisk& operator=(const FileOnSmallDisk&) = delete;

  bool mounted() const { return bound_; }

 private:
  std::string path_;
  std::string disk_;
  bool disk_mounted_ = false;
  bool bound_ = false;
};

}  // namespace test_support
