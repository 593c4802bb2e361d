#pragma once

namespace runtime {

// Prepares the run before its first statement, in this order: the DOS
// version, the run's handlers, the console, the memory check, the
// redirection flags and the system's Ctrl-Break checking, saved and switched
// off. A DOS that is too old or too little memory refuses the run.
void start_up();

// Gives the system back what start_up and the run changed, as far as they
// had changed it.
void put_back_system_state();

// Set once at start: standard input, and standard output, is not the console.
struct RedirectionFlags {
  bool input = false;
  bool output = false;
};
RedirectionFlags redirection_flags();

}  // namespace runtime
