#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

struct RunResult {
  int exit_code = -1;
  std::string out;  // standard output bytes
  std::string err;  // standard error bytes
};

// Runs the real veltmora-cmd as a child process in `cwd` with exactly these
// arguments (after the program name) and extra environment entries.
RunResult run_interpreter(const std::filesystem::path& cwd,
                          const std::vector<std::string>& arguments,
                          const std::vector<std::string>& environment = {});

// The usual way in: veltmora-cmd /C <command>.
RunResult run_command(const std::filesystem::path& cwd, const std::string& command,
                      const std::vector<std::string>& environment = {});

}  // namespace test_support
