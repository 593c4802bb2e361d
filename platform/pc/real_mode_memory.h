#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/api/dos_types.h"

namespace platform {

inline constexpr size_t real_mode_memory_size = 0x100000;

inline constexpr uint32_t linear(FarPtr p) { return (uint32_t{p.segment} << 4) + p.offset; }

// The first megabyte of the PC: interrupt vectors, BIOS data area, the
// environment block, the program segment prefix and the text screen.
uint8_t* real_mode_memory();

inline uint8_t* memory_at(FarPtr p) {
  return real_mode_memory() + (linear(p) & (real_mode_memory_size - 1));
}

inline uint16_t read_word(FarPtr p) {
  const uint8_t* m = memory_at(p);
  return static_cast<uint16_t>(m[0] | (m[1] << 8));
}

inline void write_word(FarPtr p, uint16_t value) {
  uint8_t* m = memory_at(p);
  m[0] = static_cast<uint8_t>(value);
  m[1] = static_cast<uint8_t>(value >> 8);
}

// Clears the whole megabyte, as at power-on; nothing may write to it before
// the first clearing.
void clear_real_mode_memory();

}  // namespace platform
