#include "runtime/start_up.h"

#include "platform/ctrl_break.h"
#include "runtime/console.h"

namespace runtime {

namespace {
bool ctrl_break_at_start = false;
bool ctrl_break_saved = false;
}  // namespace

void start_up() {
  console_start();
  ctrl_break_at_start = platform::dos_get_ctrl_break();
  ctrl_break_saved = true;
  platform::dos_set_ctrl_break(false);
}

void put_back_system_state() {
  if (ctrl_break_saved) platform::dos_set_ctrl_break(ctrl_break_at_start);
}

}  // namespace runtime
