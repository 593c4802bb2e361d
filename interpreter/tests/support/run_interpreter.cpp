#include "interpreter/tests/support/run_interpreter.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/support/temp_directory.h"

extern char** environ;

namespace test_support {

RunResult run_interpreter(const std::filesystem::path& cwd,
                          const std::vector<std::string>& arguments,
                          const std::vector<std::string>& environment) {
  // Captured output goes to files in a tree of its own, so that it never
  // shows up in the directory being listed.
  const TempDirectory capture;
  const std::string out_path = capture.file("out");
  const std::string err_path = capture.file("err");

  std::vector<std::string> argv_text = {VELTMORA_CMD_PATH};
  argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(argv_text.size() + 1);
  for (std::string& text : argv_text) argv.push_back(text.data());
  argv.push_back(nullptr);

  std::vector<std::string> env_text;
  for (char** entry = environ; *entry != nullptr; ++entry) env_text.emplace_back(*entry);
  env_text.insert(env_text.end(), environment.begin(), environment.end());
  std::vector<char*> envp;
  envp.reserve(env_text.size() + 1);
  for (std::string& text : env_text) envp.push_back(text.data());
  envp.push_back(nullptr);

  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::chdir(cwd.c_str()) != 0)
      ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
  }
  RunResult result;
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = capture.exists("out") ? capture.read("out") : "";
  result.err = capture.exists("err") ? capture.read("err") : "";
  return result;
}

RunResult run_command(const std::filesystem::path& cwd, const std::string& command,
                      const std::vector<std::string>& environment) {
  return run_interpreter(cwd, {"/C", command}, environment);
}

}  // namespace test_support
