#pragma once

// Starts the host machine: the PC's state read from the Linux process (its
// arguments, environment, terminal and standard files) and the program loaded.
namespace platform::host {

void start_host(int argc, char** argv, char** envp);

}  // namespace platform::host
