/*
 * Keeps the latest extended error code in one variable, which reading does not clear, and tests it
 * for the two file-sharing errors.
 */
#include "platform/pc/extended_error.h"

#include "platform/api/dos_files.h"

namespace platform {

namespace {
uint16_t last_extended_error = 0;
}  // namespace

void set_extended_error(uint16_t code) { last_extended_error = code; }

DosAnswer dos_get_extended_error() { return DosAnswer::success(last_extended_error); }

bool dos_reports_sharing_violation() {
  // Before DOS 3 the stored code is ignored.
  if (dos_get_version().major < 3) return false;
  uint16_t extended = dos_get_extended_error().value;
  return extended == dos_error::sharing_violation || extended == dos_error::lock_violation;
}

}  // namespace platform
