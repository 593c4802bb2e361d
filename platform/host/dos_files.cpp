#include "platform/api/dos_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/api/directory_lock.h"
#include "platform/api/dos_io.h"
#include "platform/api/file_stamp.h"
#include "platform/host/handle_table.h"
#include "platform/host/held_output.h"
#include "platform/host/keyboard_reader.h"
#include "platform/host/run_notes.h"
#include "platform/pc/extended_error.h"
#include "platform/posix_files/linux_files.h"

namespace platform {

namespace {

// A file opened by name gets a handle, and a regular file its buffer.
DosAnswer give_handle(int fd, const struct stat& opened) {
  uint16_t number = 0;
  if (!host::take_free_handle(fd, opened, &number)) {
    ::close(fd);
    return refused(dos_error::too_many_open_files);
  }
  return DosAnswer::success(number);
}

// A name may be that of a file with bytes waiting in a buffer, standard
// output's among them: all are written out first.
void write_out_for_a_name() { host::write_out_everything(); }

}  // namespace

uint8_t dos_get_current_drive() { return drive_c; }

DosAnswer dos_get_current_directory(uint8_t drive, char* buffer) {
  if (drive != 0 && drive != drive_c + 1) return refused(dos_error::invalid_drive);
  char path[current_directory_room];
  if (!getcwd(path, sizeof path)) return refused(dos_error::invalid_drive);
  std::string directory = dos_directory_of(path);
  std::memcpy(buffer, directory.c_str(), directory.size() + 1);
  return DosAnswer::success(0x0100);
}

DosAnswer dos_create_file(const char* name, uint16_t attributes) {
  write_out_for_a_name();
  uint16_t error = 0;
  struct stat opened {};
  int fd = create_linux_file(name, working_directory(), attributes, &error, &opened);
  return fd < 0 ? DosAnswer::failure(error) : give_handle(fd, opened);
}

DosAnswer dos_open_file(const char* name, uint8_t access_mode) {
  write_out_for_a_name();
  uint16_t error = 0;
  struct stat opened {};
  int fd = open_linux_file(name, working_directory(), access_mode, &error, &opened);
  return fd < 0 ? DosAnswer::failure(error) : give_handle(fd, opened);
}

FileStamp file_stamp(const char* name) {
  write_out_for_a_name();
  return linux_file_stamp(name, working_directory());
}

// The descriptor stays open, and the lock held, until the process ends.
bool lock_current_directory() {
  if (lock_linux_directory(working_directory()) != -1) return true;
  host::note_directory_in_use();
  return false;
}

DosAnswer dos_close_file(uint16_t handle) {
  host::write_out_held_output();
  if (!host::find_handle(handle)) return refused(dos_error::invalid_handle);
  // Out of the table before anything can fail, so nothing tries it again.
  host::HostHandle h = host::release_handle(handle);
  int written = h.buffer ? h.buffer->write_out(h.fd) : 0;
  int failure = written == 0 ? 0 : errno;
  if (h.named && ::close(h.fd) != 0 && failure == 0 && errno != EINTR) failure = errno;
  if (failure == 0) return DosAnswer::success(0);
  // Bytes that a close cannot write out are a write fault, whatever the cause.
  if (failure == ENOSPC || failure == EFBIG) failure = EIO;
  return DosAnswer::failure(dos_error_for_errno(failure, true));
}

DosAnswer dos_read(uint16_t handle, uint8_t* buffer, uint16_t count) {
  host::press_break_for_signal();
  host::write_out_held_output();
  host::HostHandle* h = host::find_handle(handle);
  if (!h) return refused(dos_error::invalid_handle);
  // The keyboard reader owns the terminal; the console gives no file bytes.
  if (h->console) return DosAnswer::success(0);
  if (host::write_out_for(*h) != 0) return DosAnswer::failure(dos_error_for_errno(errno, true));
  ssize_t n;
  if (h->buffer) {
    n = h->buffer->read(h->fd, buffer, count);
  } else {
    do n = ::read(h->fd, buffer, count);
    while (n < 0 && errno == EINTR);
  }
  if (n >= 0) return DosAnswer::success(static_cast<uint16_t>(n));
  return DosAnswer::failure(h->named ? dos_error_for_errno(errno, false)
                                     : refused(dos_error::access_denied).error);
}

DosAnswer dos_move_file_pointer(uint16_t handle, uint8_t origin, int32_t offset,
                                uint32_t* position) {
  host::write_out_held_output();
  host::HostHandle* h = host::find_handle(handle);
  if (!h) return refused(dos_error::invalid_handle);
  if (origin > seek_origin::end) return refused(dos_error::invalid_function);
  if (host::write_out_for(*h) != 0) return DosAnswer::failure(dos_error_for_errno(errno, true));
  int whence = linux_whence(origin);
  off_t at = h->buffer ? h->buffer->seek(h->fd, whence, offset) : lseek(h->fd, offset, whence);
  if (at < 0)
    return errno == EINVAL || !h->named ? refused(dos_error::invalid_function)
                                        : DosAnswer::failure(dos_error_for_errno(errno, true));
  if (position) *position = static_cast<uint32_t>(at);
  return DosAnswer::success(static_cast<uint16_t>(at & 0xFFFF));
}

}  // namespace platform
