#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/api/dos_types.h"

// DOS's file services by handle and by name. Names are paths of the PC
// ended by a 00h byte; write and device information are in dos_io.h.
namespace platform {

// Further DOS error codes of the file services.
namespace dos_error {
inline constexpr uint16_t invalid_access_code = 12;
inline constexpr uint16_t sharing_violation = 0x20;
inline constexpr uint16_t lock_violation = 0x21;
inline constexpr uint16_t directory_full = 0x52;
}  // namespace dos_error

// Access codes of DOS 3Dh; the sharing mode bits above them stay 0.
namespace access_code {
inline constexpr uint8_t read_only = 0;
inline constexpr uint8_t write_only = 1;
inline constexpr uint8_t read_write = 2;
}  // namespace access_code

// Origins of DOS 42h.
namespace seek_origin {
inline constexpr uint8_t start = 0;
inline constexpr uint8_t current = 1;
inline constexpr uint8_t end = 2;
}  // namespace seek_origin

// Room for DOS 47h's answer. DOS's own buffer holds 64 bytes; a Linux
// working directory may be longer, and is then given whole.
inline constexpr size_t current_directory_room = 4096;

// C:, the one drive, as DOS 19h numbers drives (0 for A:).
inline constexpr uint8_t drive_c = 2;

// DOS 19h: the current drive, 0 for A:.
uint8_t dos_get_current_drive();

// DOS 47h: the current directory of a drive (0 the current one, 1 A:, ...),
// without drive and leading backslash, ended by 00h.
DosAnswer dos_get_current_directory(uint8_t drive, char* buffer);

// DOS 3Ch: create or truncate a file; the answer is its handle.
DosAnswer dos_create_file(const char* name, uint16_t attributes);

// DOS 3Dh: open an existing file; the answer is its handle.
DosAnswer dos_open_file(const char* name, uint8_t access_mode);

// DOS 3Eh: close a handle.
DosAnswer dos_close_file(uint16_t handle);

// DOS 3Fh: read; the answer is the count read, 0 at the end of the file.
DosAnswer dos_read(uint16_t handle, uint8_t* buffer, uint16_t count);

// DOS 42h: move the file pointer; the new position goes to *position.
DosAnswer dos_move_file_pointer(uint16_t handle, uint8_t origin, int32_t offset,
                                uint32_t* position);

}  // namespace platform
