#pragma once

#include <cstdint>

#include "platform/dos_types.h"

// The machines' record of the last DOS error, which DOS 59h reports.
namespace platform {

void set_extended_error(uint16_t code);

// A call refused with the error, which DOS 59h then reports too.
inline DosAnswer refused(uint16_t error) {
  set_extended_error(error);
  return DosAnswer::failure(error);
}

}  // namespace platform
