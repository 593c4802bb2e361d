#include "runtime/ctrl_break_setting.h"

#include "platform/pc/ctrl_break.h"

namespace runtime {

namespace {
bool kept = false;
bool taken = false;
}  // namespace

void take_ctrl_break_setting() {
  kept = platform::dos_get_ctrl_break();
  taken = true;
  platform::dos_set_ctrl_break(false);
}

void put_back_ctrl_break_setting() {
  if (taken) platform::dos_set_ctrl_break(kept);
}

}  // namespace runtime
