#pragma once

#include <cstdint>

namespace platform {

// DOS 4Ch: end the process with an exit status. Everything the machine holds
// for the process (file buffers, the terminal) is put in order first.
[[noreturn]] void dos_terminate(uint8_t exit_status);

// INT 20h: the old way to end, for a DOS too old for 4Ch; the exit status is 0.
[[noreturn]] void dos_int20();

}  // namespace platform
