#pragma once

#include <cstdint>

#include "platform/pc/real_mode_memory.h"

// Handlers reached through the interrupt vectors. The program's own handlers
// get addresses in its code segment; the system's handlers sit at the
// addresses the vectors held at boot. What an interrupt passes in registers
// its service keeps where the handler can read it.
namespace platform {

using Handler = void (*)();

// The address at which a vector reaches one of the program's handlers.
FarPtr program_handler_address(Handler handler);

// The system's own handler of an interrupt, run when a vector holds the
// address it had at boot; an interrupt with none does nothing there.
void set_system_handler(uint8_t interrupt, Handler handler);

// Runs what the address names: a program handler, or the system's handler
// for the interrupt whose boot address it is.
void call_handler(FarPtr address);

// The interrupt as the hardware or DOS raises it: through its vector.
void raise_interrupt(uint8_t interrupt);

// Forgets the program's handlers and the system's; part of booting.
void reset_interrupt_handlers();

}  // namespace platform
