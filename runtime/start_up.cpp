#include "runtime/start_up.h"

#include "runtime/console.h"
#include "runtime/ctrl_break_setting.h"
#include "runtime/run_handlers.h"

namespace runtime {

void start_up() {
  install_run_handlers();
  console_start();
  take_ctrl_break_setting();
}

void put_back_system_state() {
  put_back_ctrl_break_setting();
  put_back_start_vectors();
}

}  // namespace runtime
