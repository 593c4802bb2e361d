#include "runtime/termination.h"

#include "platform/process_end.h"
#include "runtime/console.h"
#include "runtime/file_layer.h"
#include "runtime/start_up.h"

namespace runtime {

int exit_status_for(ReportCode code) {
  if (code == report::normal_end) return 0;
  if (code == report::interruption) return 130;
  return 1;
}

void terminate_run(ReportCode code) {
  close_all();
  restore_cursor_shape();
  put_back_system_state();
  platform::dos_terminate(static_cast<uint8_t>(exit_status_for(code)));
}

}  // namespace runtime
