#pragma once

#include <cstdint>

#include "platform/api/dos_types.h"

// The last DOS error's extended code, which DOS 59h reports: the machines
// record it, the program asks for it.
namespace platform {

void set_extended_error(uint16_t code);

// A call refused with the error, which DOS 59h then reports too.
inline DosAnswer refused(uint16_t error) {
  set_extended_error(error);
  return DosAnswer::failure(error);
}

// DOS 59h: the extended error code of the last failed call.
DosAnswer dos_get_extended_error();

// True when DOS 3.0 or later, which has DOS 59h, gives a sharing or lock
// violation as the extended error of the last failed call.
bool dos_reports_sharing_violation();

}  // namespace platform
