#include "runtime/critical_error.h"

#include "platform/pc/extended_error.h"
#include "runtime/raise_error.h"

namespace runtime {

ReportCode critical_error_number(const platform::CriticalErrorInfo& info) {
  namespace code = platform::critical_code;
  if (platform::dos_reports_sharing_violation()) return error::permission_denied;
  switch (info.code) {
    case code::write_protected: return error::permission_denied;
    case code::unknown_unit: return error::device_unavailable;
    case code::out_of_paper: return error::out_of_paper;
    case code::write_fault: return error::device_fault;
    case code::drive_not_ready:
      return info.character_device ? error::device_timeout : error::disk_not_ready;
    case code::unknown_media: return error::disk_media_error;
    default: return error::device_io_error;
  }
}

// The failed call is abandoned: the handler does not come back to it.
void critical_error_handler() {
  raise_error(critical_error_number(platform::critical_error_info()));
}

}  // namespace runtime
