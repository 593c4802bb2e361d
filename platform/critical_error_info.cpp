#include "platform/critical_error_info.h"

#include "platform/dos_files.h"
#include "platform/extended_error.h"
#include "platform/interrupt_handlers.h"

namespace platform {

namespace {
CriticalErrorInfo last_info;
uint16_t last_extended_error = 0;
constexpr uint8_t critical_error_interrupt = 0x24;
}  // namespace

const CriticalErrorInfo& critical_error_info() { return last_info; }

void raise_critical_error(const CriticalErrorInfo& info) {
  last_info = info;
  last_extended_error =
      info.extended_error ? info.extended_error : static_cast<uint16_t>(0x13 + info.code);
  raise_interrupt(critical_error_interrupt);
  last_extended_error = failed_on_critical_error;
}

void set_extended_error(uint16_t code) { last_extended_error = code; }

DosAnswer dos_get_extended_error() { return DosAnswer::success(last_extended_error); }

}  // namespace platform
