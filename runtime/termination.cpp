#include "runtime/termination.h"

#include "platform/api/process_end.h"
#include "runtime/file_layer.h"
#include "runtime/key_prompt.h"
#include "runtime/start_up.h"

namespace runtime {

int exit_status_for(ReportCode code) {
  if (code == report::normal_end) return 0;
  if (code == report::interruption) return 130;
  return 1;
}

bool wants_key_prompt(ReportCode code) {
  RedirectionFlags flags = redirection_flags();
  return code != report::normal_end && code < report::first_refusal && !flags.input &&
         !flags.output;
}

void terminate_run(ReportCode code) {
  close_all();
  if (wants_key_prompt(code)) key_prompt();
  put_back_system_state();
  platform::dos_terminate(static_cast<uint8_t>(exit_status_for(code)));
}

}  // namespace runtime
