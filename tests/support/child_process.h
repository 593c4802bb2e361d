#pragma once

#include <string>
#include <vector>

// Runs a program as a child process, as a user or a script would.
namespace test_support {

struct ChildRun {
  std::vector<std::string> arguments;         // after the program's name
  std::string directory = ".";                // working directory
  std::vector<std::string> environment;       // added to (or replacing) the parent's
  std::string standard_input = "/dev/null";   // a file to read from
  bool detach_terminal = true;                // start without a controlling terminal
};

struct ChildResult {
  int exit_status = -1;  // or 128 + signal
  std::string standard_output;
  std::string standard_error;
};

ChildResult run_child(const std::string& program, const ChildRun& run);

}  // namespace test_support
