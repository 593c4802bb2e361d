#include "directory_blocks.h"

#include <dirent.h>
#include <unistd.h>

#include <memory>
#include <new>
#include <system_error>

#include "signals_blocked.h"

namespace veltmora::cmd {

DirectoryBlocks::DirectoryBlocks(int fd)
    : fd_(fd), bytes_(std::make_unique_for_overwrite<char[]>(block_size * block_count)) {
  if (::lseek(fd_, 0, SEEK_SET) != 0) {
    ended_ = failed_ = true;
    return;
  }
  const SignalsBlocked quiet;
  try {
    thread_ = std::thread(&DirectoryBlocks::read_ahead, this);
  } catch (const std::system_error&) {
    // No thread to be had: next() reads each block itself.
  } catch (const std::bad_alloc&) {
    // Nor the memory for one.
  }
}

DirectoryBlocks::~DirectoryBlocks() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

ssize_t DirectoryBlocks::read_block(std::size_t number) {
  const std::size_t place = number % block_count;
  const ssize_t got = ::getdents64(fd_, bytes_.get() + place * block_size, block_size);
  if (got > 0) sizes_[place] = static_cast<std::size_t>(got);
  return got;
}

// A block is written only once the caller has released the one that last
// used its place, and handed over only once written: the mutex orders both.
void DirectoryBlocks::read_ahead() {
  for (std::size_t number = 0;; ++number) {
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || number < released_ + block_count; });
      if (stopping_) return;
    }
    const ssize_t got = read_block(number);
    {
      const std::lock_guard lock(mutex_);
      if (got > 0) {
        read_ = number + 1;
      } else {
        ended_ = true;
        failed_ = got < 0;
      }
    }
    changed_.notify_all();
    if (got <= 0) return;
  }
}

std::optional<std::span<const char>> DirectoryBlocks::next() {
  const std::size_t number = taken_;
  bool have = false;
  bool failed = false;
  if (thread_.joinable()) {
    std::unique_lock lock(mutex_);
    released_ = number;  // the block handed out before is done with
    changed_.notify_all();
    changed_.wait(lock, [&] { return read_ > number || ended_; });
    have = read_ > number;
    failed = failed_;
  } else {
    if (!ended_) {
      const ssize_t got = read_block(number);
      have = got > 0;
      ended_ = !have;
      failed_ = got < 0;
    }
    failed = failed_;
  }
  if (!have) return failed ? std::nullopt : std::optional(std::span<const char>());
  ++taken_;
  const std::size_t place = number % block_count;
  return std::span<const char>(bytes_.get() + place * block_size, sizes_[place]);
}

}  // namespace veltmora::cmd
