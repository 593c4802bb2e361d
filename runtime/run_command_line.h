#pragma once

#include "runtime/text.h"

namespace runtime {

// The longest command the interpreter's tail can carry after "/C ".
inline constexpr size_t max_command_length = 124;

// Run command line: the command carried out by the command interpreter that
// COMSPEC names (else "\COMMAND.COM"), with the run's memory, Ctrl-Break
// setting and vectors put aside for the time of it. Returns when the
// interpreter has ended. A command over 124 bytes and a load that fails are
// error 5, a load without enough memory error 7; a load's error is raised
// only once the run's state is back. How the interpreter ended is asked of
// DOS 4Dh: ended by the interrupt key, it leaves a break for the next poll;
// ended abnormally, or with an exit code of 2 or more, it is error 5.
void run_command_line(Text&& command);

}  // namespace runtime
