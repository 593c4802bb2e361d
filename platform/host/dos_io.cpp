#include "platform/api/dos_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/api/dos_files.h"
#include "platform/host/handle_table.h"
#include "platform/host/held_output.h"
#include "platform/host/keyboard_reader.h"
#include "platform/host/terminal.h"
#include "platform/pc/video_bios.h"
#include "platform/posix_files/linux_files.h"

namespace platform {

namespace {

// The console device shows text where the cursor stands, as DOS's does.
// Bytes waiting for a disk go out before the text can be seen, so that a
// write fault is told before what the run shows after it.
DosAnswer write_to_console(const uint8_t* bytes, uint16_t count) {
  if (host::write_out_buffers() != 0) return DosAnswer::failure(dos_error_for_errno(errno, true));
  for (uint16_t i = 0; i < count; ++i) bios_teletype(bytes[i]);
  host::flush_terminal();
  return DosAnswer::success(count);
}

// A full disk or the file size limit shows as a short count, as on DOS.
DosAnswer write_to_disk_file(host::HostHandle& h, const uint8_t* bytes, uint16_t count) {
  if (count == 0) {
    if (h.buffer->cut(h.fd) != 0) return DosAnswer::failure(dos_error_for_errno(errno, true));
    return DosAnswer::success(0);
  }
  ssize_t n = h.buffer->write(h.fd, bytes, count);
  if (n < 0) return DosAnswer::failure(dos_error_for_errno(errno, true));
  return DosAnswer::success(static_cast<uint16_t>(n));
}

}  // namespace

DosAnswer dos_get_device_info(uint16_t handle) {
  host::HostHandle* h = host::find_handle(handle);
  if (!h) return DosAnswer::failure(dos_error::invalid_handle);
  if (h->console)
    return DosAnswer::success(device_bits::character_device | device_bits::console_input |
                              device_bits::console_output);
  struct stat info {};
  if (fstat(h->fd, &info) != 0) return DosAnswer::failure(dos_error::invalid_handle);
  if (S_ISREG(info.st_mode)) return DosAnswer::success(drive_c);
  struct stat null_device {};
  if (S_ISCHR(info.st_mode) && stat("/dev/null", &null_device) == 0 &&
      info.st_rdev == null_device.st_rdev)
    return DosAnswer::success(device_bits::character_device | device_bits::null_device);
  // Other devices, pipes and sockets are devices without console bits.
  return DosAnswer::success(device_bits::character_device);
}

DosAnswer dos_write(uint16_t handle, const uint8_t* bytes, uint16_t count) {
  host::press_break_for_signal();
  host::HostHandle* h = host::find_handle(handle);
  // The run's own text comes one byte at a time; it is let go on failure.
  if (h && handle == standard_output && !h->console && !h->buffer && !h->named && count > 0) {
    host::hold_output(h->fd, bytes, count);
    return DosAnswer::success(count);
  }
  host::write_out_held_output();
  if (!h)
    return DosAnswer::failure(handle == standard_printer ? dos_error::general_failure
                                                         : dos_error::invalid_handle);
  if (h->console) return write_to_console(bytes, count);
  if (host::write_out_for(*h) != 0) return DosAnswer::failure(dos_error_for_errno(errno, true));
  if (h->buffer) return write_to_disk_file(*h, bytes, count);
  if (count == 0) {
    // A write of nothing sets the length of a disk file to the position.
    off_t position = lseek(h->fd, 0, SEEK_CUR);
    if (position >= 0) (void)ftruncate(h->fd, position);
    return DosAnswer::success(0);
  }
  ssize_t written = write_through(h->fd, bytes, count);
  // Standard files keep a plain refusal, so that a lost terminal cannot
  // turn every later report into another critical error.
  if (written < 0)
    return DosAnswer::failure(h->named ? dos_error_for_errno(errno, true)
                                       : dos_error::access_denied);
  return DosAnswer::success(static_cast<uint16_t>(written));
}

void dos_direct_console_output(uint8_t byte) { dos_write(standard_output, &byte, 1); }

}  // namespace platform
