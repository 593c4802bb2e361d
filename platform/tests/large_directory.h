#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/directory_name_cache.h"

namespace platform {

inline bool make_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  return fd >= 0 && ::close(fd) == 0;
}

// Fills dir up to the size from which the names of a directory are kept.
inline void make_large(const std::string& dir) {
  struct stat info {};
  for (int i = 0; ::stat(dir.c_str(), &info) == 0 && info.st_size < watched_directory_bytes; ++i)
    ASSERT_TRUE(make_file(dir + "/fill" + std::to_string(i)));
}

}  // namespace platform
