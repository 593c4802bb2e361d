#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>

// The host DOS's own buffer of one disk file, as DOS's disk buffers were:
// reads come from a large read-ahead, writes wait in a large write-behind,
// so that the program's small DOS calls cost few system calls. Every answer
// stays what an unbuffered write would have given: bytes are taken only
// into room already reserved on the disk and under the file size limit;
// where that cannot be reserved, they are written through at once.
namespace platform::host {

class DiskBuffer {
 public:
  DiskBuffer();

  // The bytes at the file pointer, count or fewer at the end; -1 and errno.
  ssize_t read(int fd, uint8_t* out, size_t count);

  // The count taken; fewer when the disk or the size limit is full; -1 and
  // errno when nothing could be written for another reason.
  ssize_t write(int fd, const uint8_t* bytes, size_t count);

  // A write of nothing: the file ends at the pointer. 0, or -1 and errno.
  int cut(int fd);

  // DOS 42h: the new pointer, or -1 and errno.
  off_t seek(int fd, int origin, off_t offset);

  // Writes the waiting bytes out. 0, or -1 and errno; waiting bytes that
  // could not be written are dropped, never tried again.
  int flush(int fd);

  // The flush at a close: also gives back room reserved past the end.
  int finish(int fd);

 private:
  bool reserve_up_to(int fd, off_t end);
  void drop_read_ahead();
  off_t pointer() const { return start_ + static_cast<off_t>(writing_ ? fill_ : taken_); }

  std::unique_ptr<uint8_t[]> bytes_;
  size_t fill_ = 0;   // read ahead, or waiting to be written
  size_t taken_ = 0;  // of the read-ahead, handed out
  bool writing_ = false;
  off_t start_ = 0;  // file offset of bytes_[0]
  off_t reserved_end_ = 0;
  off_t size_limit_;
  bool can_reserve_ = true;
};

}  // namespace platform::host
