#include "platform/host/disk_buffer.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/host/background_writes.h"
#include "platform/host/streaming_copy.h"

namespace platform::host {

namespace {

constexpr size_t buffer_size = 64 * 1024;
// Room is reserved this far ahead, so that reserving is rare too.
constexpr off_t reserve_step = 1 << 20;
// The background thread keeps the room reserved a step ahead only where the
// disk has this much more to spare: nearer a full disk, every reservation is
// made when a call needs it, so that the answers are those of a run without
// the thread.
constexpr uint64_t spare_for_early_reservation = 64 << 20;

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

bool plenty_of_room(int fd) {
  struct statvfs disk {};
  return fstatvfs(fd, &disk) == 0 && disk.f_frsize > 0 &&
         disk.f_bavail >= spare_for_early_reservation / disk.f_frsize;
}

}  // namespace

DiskBuffer::DiskBuffer(DiskFile file)
    : file_(file), bytes_(new uint8_t[buffer_size]), size_limit_(file_size_limit()) {}

DiskBuffer::~DiskBuffer() {
  if (in_background_) settle_disk_writes_to(file_);
}

// Waits for the background writes to the file and takes in what came of
// this handle's block; -1 and errno when its write failed. Its bytes are
// dropped then.
int DiskBuffer::settle() {
  settle_disk_writes_to(file_);
  if (!in_background_) return 0;
  in_background_ = false;
  if (handed_.reserved) reserved_end_ = std::max(reserved_end_, handed_.reserve_to);
  if (handed_.write_error == 0) return 0;
  errno = handed_.write_error;
  return -1;
}

// On the background thread: touches only the handed buffer and the file.
void DiskBuffer::write_handed_block() {
  HandedBlock& block = handed_;
  if (write_at(block.fd, handed_bytes_.get(), block.count, block.offset) != block.count)
    block.write_error = errno;
  if (block.reserve_to > block.reserve_from && plenty_of_room(block.fd))
    block.reserved = fallocate(block.fd, FALLOC_FL_KEEP_SIZE, block.reserve_from,
                               block.reserve_to - block.reserve_from) == 0;
}

// The full buffer goes to the background thread, and the run goes on in the
// other one; where no thread can be had it is written at once, as before.
// Called only once settled.
int DiskBuffer::hand_off(int fd) {
  if (!handed_bytes_) handed_bytes_.reset(new uint8_t[buffer_size]);
  off_t next = start_ + static_cast<off_t>(fill_);
  handed_ = HandedBlock{fd, fill_, start_, reserved_end_, reserved_end_, 0, false};
  // Only when the thread has nothing else to do: else the run reserves the
  // room itself when it gets there, as before, and the two share the work.
  if (can_reserve_ && !background_busy())
    handed_.reserve_to = std::min(next + reserve_step, size_limit_);
  std::swap(bytes_, handed_bytes_);
  finish_streaming_stores();
  in_background_ = run_in_background(file_, [this] { write_handed_block(); });
  if (!in_background_) {
    std::swap(bytes_, handed_bytes_);
    return write_out(fd);
  }
  for_background_ = true;
  start_ = next;
  fill_ = 0;
  return 0;
}

// Once the buffers go to the background thread, whose processor reads them,
// the bytes go in by streaming stores.
void DiskBuffer::take_in(const uint8_t* bytes, size_t count) {
  if (for_background_)
    copy_for_another_processor(bytes_.get() + fill_, bytes, count);
  else
    std::memcpy(bytes_.get() + fill_, bytes, count);
  fill_ += count;
}

void DiskBuffer::drop_read_ahead() {
  if (writing_) return;
  start_ = pointer();
  fill_ = taken_ = 0;
}

int DiskBuffer::flush(int fd) {
  bool handed_failed = settle() != 0;
  int handed_error = errno;
  if (write_out(fd) != 0) return -1;
  if (!handed_failed) return 0;
  errno = handed_error;
  return -1;
}

int DiskBuffer::write_out(int fd) {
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
    settle_disk_writes_to(file_);  // another handle's block of the file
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
    take_in(bytes, count);
    return static_cast<ssize_t>(count);
  }
  // A handed block whose write failed is told here, as at a flush before.
  if (settle() != 0) return -1;
  drop_read_ahead();
  if (!writing_) {
    writing_ = true;
    fill_ = 0;
  }
  off_t at = pointer();
  if (reserve_up_to(fd, at + static_cast<off_t>(count))) {
    if (fill_ + count > buffer_size && hand_off(fd) != 0) return -1;
    take_in(bytes, count);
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
