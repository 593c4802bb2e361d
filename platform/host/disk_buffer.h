#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

// The host DOS's own buffer of one disk file, as DOS's disk buffers were:
// reads come from a large read-ahead, writes wait in a large write-behind,
// so that the program's small DOS calls cost few system calls. Every answer
// stays what a write through would have given: bytes wait only while the
// disk has far more room than every buffer can hold and the file stays
// under its size limit; else they are written through at once. Nothing is
// reserved on the disk, so no end of the process leaves room past a file's
// end. Waiting bytes that cannot be written are put on the disk up to the
// DOS write that failed, none from it on.
namespace platform::host {

// The file a handle reaches, whichever name or descriptor it came through.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileId&) const = default;
};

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

  // Writes the waiting bytes out and forgets the read-ahead, so that the
  // file is what the calls so far made it. 0, or -1 and errno (EIO for
  // bytes the disk no longer takes); waiting bytes not written are dropped.
  int write_out(int fd);

  // The same where no answer can be given: a failure is told by the
  // handle's next call.
  void write_out_for_later(int fd);

  bool holds_bytes() const { return writing_ && fill_ > 0; }

  DiskBuffer(const DiskBuffer&) = delete;
  DiskBuffer& operator=(const DiskBuffer&) = delete;

 private:
  // DOS writes that one write-out puts on the disk, by their ends.
  static constexpr size_t max_calls = 256;

  bool told_failure();
  void ask_for_room(int fd);
  bool fits(size_t count) const;
  ssize_t read_alone(int fd, uint8_t* out, size_t done, size_t count);
  size_t write_waiting_bytes(int fd);
  void take_in(const uint8_t* bytes, size_t count);
  void drop_read_ahead();
  off_t pointer() const { return start_ + static_cast<off_t>(writing_ ? fill_ : taken_); }

  std::unique_ptr<uint8_t[]> bytes_;
  std::array<uint32_t, max_calls> call_ends_{};  // offsets from start_
  size_t calls_ = 0;
  size_t fill_ = 0;   // read ahead, or waiting to be written
  size_t taken_ = 0;  // of the read-ahead, handed out
  bool writing_ = false;
  off_t start_ = 0;     // file offset of bytes_[0]
  uint64_t share_ = 0;  // of the disk's room, for bytes to wait in
  off_t size_limit_;
  int later_failure_ = 0;  // errno of a write-out no call could answer
};

}  // namespace platform::host
