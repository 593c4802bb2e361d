#include "tests/support/small_disk.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <string>

namespace test_support {

namespace {

constexpr size_t page = 4096;

// A tmpfs of size 0 has no limit, so one page more is mounted and filled.
bool fill(const std::string& name, size_t bytes) {
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::string block(bytes, 'f');
  bool filled = ::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size());
  return ::close(fd) == 0 && filled;
}

}  // namespace

FileOnSmallDisk::FileOnSmallDisk(const std::string& path, size_t room) : path_(path) {
  char pattern[] = "/tmp/veltmora-disk-XXXXXX";
  if (!::mkdtemp(pattern)) return;
  disk_ = pattern;
  size_t pages = (room + page - 1) / page + 1;
  std::string options = "size=" + std::to_string(pages * page);
  if (::mount("tmpfs", disk_.c_str(), "tmpfs", 0, options.c_str()) != 0) return;
  disk_mounted_ = true;
  std::string file = disk_ + "/file";
  if (!fill(disk_ + "/filler", page) || !fill(file, 0)) return;
  int target = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (target < 0) return;
  ::close(target);
  bound_ = ::mount(file.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

FileOnSmallDisk::~FileOnSmallDisk() {
  if (bound_) ::umount2(path_.c_str(), MNT_DETACH);
  if (disk_mounted_) ::umount2(disk_.c_str(), MNT_DETACH);
  if (!disk_.empty()) ::rmdir(disk_.c_str());
}

SmallDisk::SmallDisk(size_t size) {
  char pattern[] = "/tmp/veltmora-small-disk-XXXXXX";
  if (!::mkdtemp(pattern)) return;
  path_ = pattern;
  std::string options = "size=" + std::to_string(size);
  mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
  if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  if (!path_.empty()) ::rmdir(path_.c_str());
}

}  // namespace test_support
