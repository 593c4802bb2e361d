#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

namespace veltmora::cmd {

// The records of one directory, as the kernel gives them (linux_dirent64),
// in large blocks. A thread of its own asks for the next blocks while the
// caller files the ones already read, so that in a large directory the
// names are filed shortly after the kernel's last block. Without a thread
// to be had, each block is read when it is asked for.
class DirectoryBlocks {
 public:
  // Reads the directory open at `fd` from its beginning; the descriptor
  // stays the caller's and must outlive this.
  explicit DirectoryBlocks(int fd);
  ~DirectoryBlocks();
  DirectoryBlocks(const DirectoryBlocks&) = delete;
  DirectoryBlocks& operator=(const DirectoryBlocks&) = delete;

  // The next block, which holds until the next call; empty once all are
  // read, nullopt when the directory could not be read to its end.
  std::optional<std::span<const char>> next();

 private:
  // Enough to be few system calls, few enough to stay small beside the names.
  static constexpr std::size_t block_size = std::size_t{1} << 18;
  static constexpr std::size_t block_count = 4;

  void read_ahead();
  ssize_t read_block(std::size_t number);

  const int fd_;
  std::unique_ptr<char[]> bytes_;  // block_count blocks, used in turn
  std::size_t sizes_[block_count] = {};
  std::thread thread_;

  // Shared with the thread, under `mutex_`:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t read_ = 0;      // blocks read
  std::size_t released_ = 0;  // blocks the caller is done with
  bool ended_ = false;        // no more blocks: the end, or a failure
  bool failed_ = false;
  bool stopping_ = false;

  std::size_t taken_ = 0;  // the caller's: blocks handed out
};

}  // namespace veltmora::cmd
