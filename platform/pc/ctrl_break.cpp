/*
 * Keeps one switch for the whole process, off until a setter changes it.
 */
#include "platform/pc/ctrl_break.h"

namespace platform {

namespace {
bool checking = false;
}

bool dos_get_ctrl_break() { return checking; }
void dos_set_ctrl_break(bool on) { checking = on; }
void reset_ctrl_break(bool on) { checking = on; }

}  // namespace platform
