#include "platform/host/disk_buffer.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace platform::host {

namespace {

constexpr size_t buffer_size = 64 * 1024;
// Room is reserved this far ahead, so that reserving is rare too.
constexpr off_t reserve_step = 1 << 20;

off_t file_size_limit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
    return std::numeric_limits<off_t>::max();
  return static_cast<off_t>(limit.rlim_cur);
}

// Writes all bytes at the offset; the count written, short only on an error,
// which errno then tells.
size_t write_at(int fd, const uint8_t* bytes, size_t count, off_t offset) {
  size_t done = 0;
  while (done < count) {
    ssize_t n = pwrite(fd, bytes + done, count - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      break;
    }
    done += static_cast<size_t>(n);
  }
  return done;
}

}  // namespace

DiskBuffer::DiskBuffer() : bytes_(new uint8_t[buffer_size]), size_limit_(file_size_limit()) {}

void DiskBuffer::drop_read_ahead() {
  if (writing_) return;
  start_ = pointer();
  fill_ = taken_ = 0;
}

int DiskBuffer::flush(int fd) {
  if (!writing_ || fill_ == 0) return 0;
  size_t waiting = fill_;
  size_t done = write_at(fd, bytes_.get(), waiting, start_);
  int saved = errno;
  start_ += static_cast<off_t>(waiting);
  fill_ = 0;
  if (done == waiting) return 0;
  errno = saved;
  return -1;
}

ssize_t DiskBuffer::read(int fd, uint8_t* out, size_t count) {
  if (writing_) {
    if (flush(fd) != 0) return -1;
    writing_ = false;
  }
  size_t done = 0;
  while (done < count) {
    if (taken_ < fill_) {
      size_t n = std::min(count - done, fill_ - taken_);
      std::memcpy(out + done, bytes_.get() + taken_, n);
      taken_ += n;
      done += n;
      continue;
    }
    start_ += static_cast<off_t>(fill_);
    fill_ = taken_ = 0;
    ssize_t n = pread(fd, bytes_.get(), buffer_size, start_);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return done > 0 ? static_cast<ssize_t>(done) : -1;
    if (n == 0) break;
    fill_ = static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

bool DiskBuffer::reserve_up_to(int fd, off_t end) {
  if (end <= reserved_end_) return true;
  if (!can_reserve_ || end > size_limit_) return false;
  off_t ahead = std::min(std::max(end, reserved_end_ + reserve_step), size_limit_);
  if (fallocate(fd, FALLOC_FL_KEEP_SIZE, reserved_end_, ahead - reserved_end_) == 0) {
    reserved_end_ = ahead;
    return true;
  }
  if (errno != ENOSPC && errno != EFBIG && errno != EINTR) {
    can_reserve_ = false;  // this file system cannot reserve: write through
    return false;
  }
  if (fallocate(fd, FALLOC_FL_KEEP_SIZE, reserved_end_, end - reserved_end_) == 0) {
    reserved_end_ = end;
    return true;
  }
  return false;
}

ssize_t DiskBuffer::write(int fd, const uint8_t* bytes, size_t count) {
  // The common write: more bytes into reserved room that the buffer holds.
  if (writing_ && fill_ + count <= buffer_size &&
      start_ + static_cast<off_t>(fill_ + count) <= reserved_end_) {
    std::memcpy(bytes_.get() + fill_, bytes, count);
    fill_ += count;
    return static_cast<ssize_t>(count);
  }
  drop_read_ahead();
  if (!writing_) {
    writing_ = true;
    fill_ = 0;
  }
  off_t at = pointer();
  if (reserve_up_to(fd, at + static_cast<off_t>(count))) {
    if (fill_ + count > buffer_size && flush(fd) != 0) return -1;
    std::memcpy(bytes_.get() + fill_, bytes, count);
    fill_ += count;
    return static_cast<ssize_t>(count);
  }
  // No room could be reserved: the bytes go to the file now, and the
  // system's answer is the DOS call's.
  if (flush(fd) != 0) return -1;
  size_t done = write_at(fd, bytes, count, start_);
  start_ += static_cast<off_t>(done);
  if (done == 0 && errno != ENOSPC && errno != EFBIG) return -1;
  return static_cast<ssize_t>(done);
}

int DiskBuffer::cut(int fd) {
  drop_read_ahead();
  if (flush(fd) != 0) return -1;
  off_t at = pointer();
  if (ftruncate(fd, at) != 0) return -1;
  // Truncating gives back every block past the end, reserved ones too.
  reserved_end_ = std::min(reserved_end_, at);
  return 0;
}

off_t DiskBuffer::seek(int fd, int origin, off_t offset) {
  drop_read_ahead();
  if (flush(fd) != 0) return -1;
  off_t base = 0;
  if (origin == SEEK_CUR) base = pointer();
  if (origin == SEEK_END) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return -1;
    base = info.st_size;
  }
  if (base + offset < 0) {
    errno = EINVAL;
    return -1;
  }
  writing_ = false;
  start_ = base + offset;
  fill_ = taken_ = 0;
  return start_;
}

int DiskBuffer::finish(int fd) {
  int result = flush(fd);
  int saved = errno;
  struct stat info {};
  // Truncating to the length gives back the blocks reserved past it; a
  // hole punched there would be ignored by some file systems.
  if (reserved_end_ > 0 && fstat(fd, &info) == 0 && reserved_end_ > info.st_size)
    (void)ftruncate(fd, info.st_size);
  reserved_end_ = 0;
  errno = saved;
  return result;
}

}  // namespace platform::host
