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

// A tmpfs of its own of the given size, mounted at a fresh directory. Needs
// the right to mount; mounted() tells whether it was given.
class SmallDisk {
 public:
  explicit SmallDisk(size_t size);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  bool mounted_ = false;
};

}  // namespace test_support
