#pragma once

#include <cstdint>

namespace platform {

// DOS 4Ch: end the process with an exit status. Everything the machine holds
// for the process (file buffers, the terminal) is put in order first.
[[noreturn]] void dos_terminate(uint8_t exit_status);

}  // namespace platform
