#pragma once

// DOS 33h: the system's Ctrl-Break checking switch.
namespace platform {

bool dos_get_ctrl_break();         // subfunction 00h
void dos_set_ctrl_break(bool on);  // subfunction 01h
void reset_ctrl_break(bool on);

}  // namespace platform
