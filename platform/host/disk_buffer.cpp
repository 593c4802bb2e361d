#include "platform/host/disk_buffer.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/api/dos_io.h"

namespace platform::host {

namespace {

constexpr size_t buffer_size = 64 * 1024;
// Bytes wait only while the disk has this much more room: far more than all
// twenty handles' buffers together, with the file system's own blocks for
// them. Nearer a full disk every write goes through, and so gets the very
// answer of the disk.
constexpr uint64_t spare_room = 16 << 20;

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

bool DiskBuffer::told_failure() {
  if (later_failure_ == 0) return false;
  errno = later_failure_;
  later_failure_ = 0;
  return true;
}

void DiskBuffer::drop_read_ahead() {
  if (writing_) return;
  start_ = pointer();
  fill_ = taken_ = 0;
}

void DiskBuffer::take_in(const uint8_t* bytes, size_t count) {
  std::memcpy(bytes_.get() + fill_, bytes, count);
  fill_ += count;
  call_ends_[calls_++] = static_cast<uint32_t>(fill_);
}

// The waiting bytes in one write; where that fails, again DOS write by DOS
// write, so that the disk holds every write before the failing one. The
// count on the disk.
size_t DiskBuffer::write_waiting_bytes(int fd) {
  size_t done = write_at(fd, bytes_.get(), fill_, start_);
  for (size_t call = 0; call < calls_ && done < fill_; ++call) {
    size_t end = call_ends_[call];
    if (end <= done) continue;
    size_t n = write_at(fd, bytes_.get() + done, end - done, start_ + static_cast<off_t>(done));
    done += n;
    if (done < end) break;
  }
  return done;
}

int DiskBuffer::write_out(int fd) {
  if (told_failure()) return -1;
  if (!writing_) {
    drop_read_ahead();
    return 0;
  }
  if (fill_ == 0) return 0;
  size_t waiting = fill_;
  size_t done = write_waiting_bytes(fd);
  int saved = errno;
  start_ += static_cast<off_t>(waiting);
  share_ -= std::min<uint64_t>(share_, waiting);
  fill_ = calls_ = 0;
  if (done == waiting) return 0;
  // Bytes that were taken and cannot be written are a write fault, whatever
  // the disk said.
  errno = saved == ENOSPC || saved == EFBIG || saved == EDQUOT ? EIO : saved;
  return -1;
}

void DiskBuffer::write_out_for_later(int fd) {
  if (later_failure_ == 0 && write_out(fd) != 0) later_failure_ = errno;
}

// How many bytes may still wait before the disk is asked again: this
// handle's share of the room beyond the spare, so that all handles' shares
// together fit on the disk. Asked only when a share is used up.
void DiskBuffer::ask_for_room(int fd) {
  if (share_ >= buffer_size) return;
  struct statvfs disk {};
  uint64_t room = 0;
  if (fstatvfs(fd, &disk) == 0) room = static_cast<uint64_t>(disk.f_bavail) * disk.f_frsize;
  share_ = room > spare_room ? (room - spare_room) / handle_count : 0;
}

bool DiskBuffer::fits(size_t count) const {
  return fill_ + count <= std::min<uint64_t>(buffer_size, share_) && calls_ < max_calls &&
         pointer() + static_cast<off_t>(count) <= size_limit_;
}

// A read-ahead may fail past the bytes asked for: those are read alone, and
// only their failure is this call's.
ssize_t DiskBuffer::read_alone(int fd, uint8_t* out, size_t done, size_t count) {
  ssize_t n;
  do n = pread(fd, out + done, count - done, start_);
  while (n < 0 && errno == EINTR);
  if (n < 0) return done > 0 ? static_cast<ssize_t>(done) : -1;
  start_ += n;
  return static_cast<ssize_t>(done + static_cast<size_t>(n));
}

ssize_t DiskBuffer::read(int fd, uint8_t* out, size_t count) {
  if (writing_) {
    if (write_out(fd) != 0) return -1;
    writing_ = false;
  }
  if (told_failure()) return -1;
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
    if (n < 0) return read_alone(fd, out, done, count);
    if (n == 0) break;
    fill_ = static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

ssize_t DiskBuffer::write(int fd, const uint8_t* bytes, size_t count) {
  if (!writing_ || fill_ == 0 || !fits(count)) {
    if (write_out(fd) != 0) return -1;
    writing_ = true;
    ask_for_room(fd);
  }
  if (fits(count)) {
    take_in(bytes, count);
    return static_cast<ssize_t>(count);
  }
  // No room to wait in: the bytes go to the file now, and the system's
  // answer is the DOS call's.
  size_t done = write_at(fd, bytes, count, start_);
  start_ += static_cast<off_t>(done);
  if (done == 0 && errno != ENOSPC && errno != EFBIG) return -1;
  return static_cast<ssize_t>(done);
}

int DiskBuffer::cut(int fd) {
  if (write_out(fd) != 0) return -1;
  return ftruncate(fd, pointer());
}

off_t DiskBuffer::seek(int fd, int origin, off_t offset) {
  if (write_out(fd) != 0) return -1;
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

}  // namespace platform::host
