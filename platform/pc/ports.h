#pragma once

#include <cstdint>

// The PC's I/O ports that the keyboard's interrupt handlers use.
namespace platform {

inline constexpr uint16_t keyboard_data_port = 0x60;     // scan code of the last key event
inline constexpr uint16_t keyboard_control_port = 0x61;  // bit 7 acknowledges a key
inline constexpr uint16_t interrupt_controller_port = 0x20;
inline constexpr uint8_t keyboard_acknowledge_bit = 0x80;
inline constexpr uint8_t end_of_interrupt = 0x20;

uint8_t port_in(uint16_t port);
void port_out(uint16_t port, uint8_t value);

}  // namespace platform
