#pragma once

#include <sys/types.h>

#include <csignal>
#include <string>
#include <variant>
#include <vector>

namespace veltmora::cmd {

// A program started for a line of a command list. Its pidfd names it for
// poll and for signals even once it has ended, so that no signal can reach
// another process that took its number.
struct StartedProgram {
  pid_t pid = -1;
  int pidfd = -1;
  int out = -1;  // when held: the read ends of its standard output and error,
  int err = -1;  // not blocking
};

struct ProgramStart {
  const std::string* path = nullptr;  // absolute
  std::vector<char*> argv;            // ends in nullptr
  int directory = -1;                 // where it runs
  bool held = false;                  // output and errors into pipes of their own
  const sigset_t* mask = nullptr;     // the mask it starts with
};

// posix_spawn with the arguments exactly, no shell. The signals this
// process ignores (a closed pipe, a file size limit) or catches are the
// program's default again. Returns the started program or an errno value.
std::variant<StartedProgram, int> start_program(const ProgramStart& start);

// Sends a signal through the program's pidfd.
void signal_program(const StartedProgram& program, int signal_number);

// How a waitpid status reads in a message: "mit Status 1", "durch Signal 9".
std::string how_it_ended(int status);

}  // namespace veltmora::cmd
