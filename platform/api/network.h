#pragma once

#include <cstdint>

namespace platform {

// INT 2Ah, function 00h: network installation check. A non-zero answer (AH)
// means a network is installed.
uint8_t network_installation_check();

}  // namespace platform
