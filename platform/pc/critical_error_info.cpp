/*
 * Raises INT 24h after storing the details in one shared record, since the handler takes no
 * arguments and reads them through critical_error_info().
 */
#include "platform/pc/critical_error_info.h"

#include "platform/api/dos_files.h"
#include "platform/pc/extended_error.h"
#include "platform/pc/interrupt_handlers.h"

namespace platform {

namespace {
CriticalErrorInfo last_info;
constexpr uint8_t critical_error_interrupt = 0x24;
}  // namespace

const CriticalErrorInfo& critical_error_info() { return last_info; }

void raise_critical_error(const CriticalErrorInfo& info) {
  last_info = info;
  // Sector not found, 08h, is reported as 1Bh unless the caller gave a code.
  set_extended_error(info.extended_error ? info.extended_error
                                         : static_cast<uint16_t>(0x13 + info.code));
  raise_interrupt(critical_error_interrupt);
  set_extended_error(failed_on_critical_error);
}

}  // namespace platform
