#include "platform/dos_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host/handle_table.h"
#include "platform/host/terminal.h"
#include "platform/video_bios.h"

namespace platform {

namespace {

constexpr uint16_t drive_c = 2;

// The console device shows text where the cursor stands, as DOS's does.
void write_to_console(const uint8_t* bytes, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) bios_teletype(bytes[i]);
  host::flush_terminal();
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
  host::HostHandle* h = host::find_handle(handle);
  if (!h) return DosAnswer::failure(handle == standard_printer ? dos_error::general_failure
                                                               : dos_error::invalid_handle);
  if (h->console) {
    write_to_console(bytes, count);
    return DosAnswer::success(count);
  }
  if (count == 0) {
    // A write of nothing sets the length of a disk file to the position.
    off_t position = lseek(h->fd, 0, SEEK_CUR);
    if (position >= 0) (void)ftruncate(h->fd, position);
    return DosAnswer::success(0);
  }
  uint16_t written = 0;
  while (written < count) {
    ssize_t n = ::write(h->fd, bytes + written, count - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (written > 0 || errno == ENOSPC || errno == EFBIG || errno == EPIPE) break;
      return DosAnswer::failure(dos_error::access_denied);
    }
    written = static_cast<uint16_t>(written + n);
  }
  return DosAnswer::success(written);
}

void dos_direct_console_output(uint8_t byte) { dos_write(standard_output, &byte, 1); }

}  // namespace platform
