#pragma once

namespace runtime {

// Prepares the run before its first statement: the console and the
// system's Ctrl-Break checking, saved and switched off.
void start_up();

// Gives the system back what start_up changed.
void put_back_system_state();

}  // namespace runtime
