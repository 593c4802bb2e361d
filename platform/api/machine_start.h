#pragma once

// Starts the machine the build chose: the PC's state read from the process
// that runs the program (its command line, environment, screen and standard
// files) and the program loaded.
namespace platform {

void start_machine(int argc, char** argv);

}  // namespace platform
