#pragma once

// The system's Ctrl-Break checking: the run keeps it off and puts back the
// setting it found, at the end and while the command interpreter runs.
namespace runtime {

// Reads the setting, keeps it as the one to put back, and switches it off.
void take_ctrl_break_setting();

// Puts back the kept setting.
void put_back_ctrl_break_setting();

}  // namespace runtime
