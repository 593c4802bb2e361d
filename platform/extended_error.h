#pragma once

#include <cstdint>

// The machines' record of the last DOS error, which DOS 59h reports.
namespace platform {

void set_extended_error(uint16_t code);

}  // namespace platform
