#pragma once

#include <cstdint>

#include "platform/pc/real_mode_memory.h"

namespace platform {

// DOS 35h: get interrupt vector.
FarPtr dos_get_vector(uint8_t number);

// DOS 25h: set interrupt vector.
void dos_set_vector(uint8_t number, FarPtr handler);

// Fills the table with the system's own handlers, as found at boot.
void reset_interrupt_vectors();

}  // namespace platform
