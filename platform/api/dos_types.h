#pragma once

#include <cstdint>

namespace platform {

// A real-mode address: segment and offset, 20 bits once combined.
struct FarPtr {
  uint16_t segment = 0;
  uint16_t offset = 0;

  friend bool operator==(FarPtr, FarPtr) = default;
};

// What a DOS service answers: AX on success, or a DOS error code.
struct DosAnswer {
  uint16_t value = 0;
  uint16_t error = 0;

  bool ok() const { return error == 0; }
  static DosAnswer success(uint16_t value) { return DosAnswer{value, 0}; }
  static DosAnswer failure(uint16_t error) { return DosAnswer{0, error}; }
};

// DOS error codes used across the services.
namespace dos_error {
inline constexpr uint16_t invalid_function = 1;
inline constexpr uint16_t file_not_found = 2;
inline constexpr uint16_t path_not_found = 3;
inline constexpr uint16_t too_many_open_files = 4;
inline constexpr uint16_t access_denied = 5;
inline constexpr uint16_t invalid_handle = 6;
inline constexpr uint16_t memory_blocks_destroyed = 7;
inline constexpr uint16_t not_enough_memory = 8;
inline constexpr uint16_t invalid_block = 9;
inline constexpr uint16_t bad_format = 11;
inline constexpr uint16_t invalid_drive = 15;
inline constexpr uint16_t general_failure = 31;
}  // namespace dos_error

struct DosVersion {
  uint8_t major = 5;
  uint8_t minor = 0;
};

// DOS 30h: get DOS version.
DosVersion dos_get_version();

}  // namespace platform
