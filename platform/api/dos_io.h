#pragma once

#include <cstdint>

#include "platform/api/dos_types.h"

// Handle-based DOS services. Handles 0, 1 and 2 are standard input, output
// and error; 4 is the standard printer.
namespace platform {

inline constexpr uint16_t standard_input = 0;
inline constexpr uint16_t standard_output = 1;
inline constexpr uint16_t standard_error = 2;
inline constexpr uint16_t standard_printer = 4;
// Handle 3 is the auxiliary device; files opened by name get 5 and up.
inline constexpr uint16_t first_file_handle = 5;
// A process has 20 handles.
inline constexpr uint16_t handle_count = 20;

// Device information word bits (DOS 44h, 00h).
namespace device_bits {
inline constexpr uint16_t console_input = 0x0001;
inline constexpr uint16_t console_output = 0x0002;
inline constexpr uint16_t null_device = 0x0004;
inline constexpr uint16_t character_device = 0x0080;
}  // namespace device_bits

// A character device with a console bit is the console.
inline bool is_console_device(uint16_t info) {
  return (info & device_bits::character_device) &&
         (info & (device_bits::console_input | device_bits::console_output));
}

// DOS 44h, 00h: get device information.
DosAnswer dos_get_device_info(uint16_t handle);

// Whether the handle is the console, as DOS 44h, 00h tells.
inline bool handle_is_console(uint16_t handle) {
  DosAnswer info = dos_get_device_info(handle);
  return info.ok() && is_console_device(info.value);
}

// DOS 40h: write; the answer is the count written, which may be short.
DosAnswer dos_write(uint16_t handle, const uint8_t* bytes, uint16_t count);

// DOS 06h with a byte other than FFh: direct console output to standard output.
void dos_direct_console_output(uint8_t byte);

}  // namespace platform
