#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Runs a program as a child process, as a user or a script would.
namespace test_support {

struct ChildRun {
  std::vector<std::string> arguments;        // after the program's name
  std::string directory = ".";               // working directory
  std::vector<std::string> environment;      // added to (or replacing) the parent's
  std::string standard_input = "/dev/null";  // a file to read from
  bool detach_terminal = true;               // start without a controlling terminal
  long long file_size_limit = -1;            // RLIMIT_FSIZE in bytes; -1 leaves it
};

struct ChildResult {
  int exit_status = -1;  // or 128 + signal
  std::string standard_output;
  std::string standard_error;
};

ChildResult run_child(const std::string& program, const ChildRun& run);

// A child that runs while the test goes on, so that the test can signal it.
// A child never finished is killed at the end.
class StartedChild {
 public:
  StartedChild(const std::string& program, const ChildRun& run);
  ~StartedChild();
  StartedChild(const StartedChild&) = delete;
  StartedChild& operator=(const StartedChild&) = delete;

  pid_t pid() const { return pid_; }
  // Waits for the child's end.
  ChildResult finish();

 private:
  pid_t pid_ = -1;
  std::string out_name_;
  std::string err_name_;
};

}  // namespace test_support
