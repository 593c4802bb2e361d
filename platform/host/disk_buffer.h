#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/host/background_writes.h"

// The host DOS's own buffer of one disk file, as DOS's disk buffers were:
// reads come from a large read-ahead, writes wait in a large write-behind,
// so that the program's small DOS calls cost few system calls. Every answer
// stays what an unbuffered write would have given: bytes are taken only
// into room already reserved on the disk and under the file size limit;
// where that cannot be reserved, they are written through at once.
//
// A full buffer is written out by the background thread while the run fills
// the other one; the thread also reserves the room ahead when it has nothing
// else to do. Every call but a write into the buffer or a read from it first
// waits for the thread's work on the file, through whichever handle, so that
// the file is then what the same calls without the thread would have left.
namespace platform::host {

class DiskBuffer {
 public:
  explicit DiskBuffer(DiskFile file);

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

  ~DiskBuffer();
  DiskBuffer(const DiskBuffer&) = delete;
  DiskBuffer& operator=(const DiskBuffer&) = delete;

 private:
  // A full buffer with the background thread, and what came of it.
  struct HandedBlock {
    int fd = -1;
    size_t count = 0;
    off_t offset = 0;
    off_t reserve_from = 0;  // room to reserve after the write, when reserve_to is past it
    off_t reserve_to = 0;
    int write_error = 0;
    bool reserved = false;
  };

  int settle();
  int hand_off(int fd);
  void write_handed_block();
  int write_out(int fd);
  bool reserve_up_to(int fd, off_t end);
  void take_in(const uint8_t* bytes, size_t count);
  void drop_read_ahead();
  off_t pointer() const { return start_ + static_cast<off_t>(writing_ ? fill_ : taken_); }

  DiskFile file_;
  std::unique_ptr<uint8_t[]> bytes_;
  std::unique_ptr<uint8_t[]> handed_bytes_;  // the buffer the background thread writes
  HandedBlock handed_;
  bool in_background_ = false;   // handed_ is the thread's until settle()
  bool for_background_ = false;  // a buffer has gone to the thread
  size_t fill_ = 0;              // read ahead, or waiting to be written
  size_t taken_ = 0;             // of the read-ahead, handed out
  bool writing_ = false;
  off_t start_ = 0;  // file offset of bytes_[0]
  off_t reserved_end_ = 0;
  off_t size_limit_;
  bool can_reserve_ = true;
};

}  // namespace platform::host
