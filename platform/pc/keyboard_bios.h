#pragma once

#include <cstdint>

#include "platform/pc/real_mode_memory.h"

// The system's keyboard handler (INT 09h at boot): it keeps the shift state
// byte at 0040h:0017h and puts ordinary keys into the type-ahead buffer.
namespace platform {

inline constexpr FarPtr shift_state_address{0x0040, 0x0017};

namespace shift_bits {
inline constexpr uint8_t right_shift = 0x01;
inline constexpr uint8_t left_shift = 0x02;
inline constexpr uint8_t ctrl = 0x04;
inline constexpr uint8_t alt = 0x08;
inline constexpr uint8_t scroll_lock = 0x10;
inline constexpr uint8_t num_lock = 0x20;
inline constexpr uint8_t caps_lock = 0x40;
inline constexpr uint8_t insert = 0x80;
}  // namespace shift_bits

namespace scan {
inline constexpr uint8_t escape = 0x01;
inline constexpr uint8_t ctrl = 0x1D;
inline constexpr uint8_t left_shift = 0x2A;
inline constexpr uint8_t right_shift = 0x36;
inline constexpr uint8_t print_screen = 0x37;
inline constexpr uint8_t alt = 0x38;
inline constexpr uint8_t space = 0x39;
inline constexpr uint8_t caps_lock = 0x3A;
inline constexpr uint8_t num_lock = 0x45;
inline constexpr uint8_t scroll_lock = 0x46;
inline constexpr uint8_t insert = 0x52;
inline constexpr uint8_t release_bit = 0x80;
inline constexpr uint8_t extended_prefix = 0xE0;
inline constexpr uint8_t pause_prefix = 0xE1;
}  // namespace scan

uint8_t bios_shift_state();
void set_bios_shift_state(uint8_t state);

// The type-ahead buffer: scan code in the high byte, character in the low.
// Fifteen keys, as the BIOS keeps; a key beyond them is dropped.
void type_ahead_put(uint16_t key);
bool type_ahead_take(uint16_t* key);
void type_ahead_flush();
// Blocks until a key is waiting or the time-out has passed.
bool type_ahead_wait(int timeout_ms);

// Installs the system's keyboard handler and empties the buffer; part of booting.
void reset_keyboard();

}  // namespace platform
