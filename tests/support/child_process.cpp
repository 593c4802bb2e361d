/*
 * Starts a program with fork and execve and collects its exit status and output. Both output
 * streams go to temporary files rather than pipes, so a child that writes much never waits for the
 * test to read. The constructor starts the child, and finish waits for it, reads the files and
 * removes them; the destructor does the same after a kill if finish was not called.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>

extern char** environ;

namespace test_support {

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An addition without "=" takes the variable away: "HOME" alone drops the parent's and adds
// nothing, "HOME=/x" replaces it.
std::vector<std::string> merged_environment(const std::vector<std::string>& additions) {
  std::vector<std::string> result;
  for (char** v = environ; *v; ++v) {
    std::string variable(*v);
    std::string name = variable.substr(0, variable.find('='));
    bool replaced = false;
    for (const std::string& a : additions)
      if (a.substr(0, a.find('=')) == name) replaced = true;
    if (!replaced) result.push_back(variable);
  }
  for (const std::string& a : additions)
    if (a.find('=') != std::string::npos) result.push_back(a);
  return result;
}

}  // namespace

StartedChild::StartedChild(const std::string& program, const ChildRun& run) {
  char out_name[] = "/tmp/veltmora-child-out-XXXXXX";
  char err_name[] = "/tmp/veltmora-child-err-XXXXXX";
  int out = ::mkstemp(out_name);
  int err = ::mkstemp(err_name);
  out_name_ = out_name;
  err_name_ = err_name;

  std::vector<std::string> environment = merged_environment(run.environment);
  std::vector<char*> env;
  env.reserve(environment.size() + 1);
  // The pointers lead into the strings themselves, so the vector of strings must stay unchanged
  // until execve. The null pointer marks the end of the list.
  for (std::string& v : environment) env.push_back(v.data());
  env.push_back(nullptr);
  std::vector<std::string> argument_strings{program};
  argument_strings.insert(argument_strings.end(), run.arguments.begin(), run.arguments.end());
  std::vector<char*> argv;
  argv.reserve(argument_strings.size() + 1);
  for (std::string& a : argument_strings) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_ = ::fork();
  // The child leaves only through execve or _exit, which skips the exit handlers and unwritten
  // buffers copied from the test. Status 126 means the preparation failed, 127 that the program
  // could not be started.
  if (pid_ == 0) {
    if (run.detach_terminal) ::setsid();
    if (run.file_size_limit >= 0) {
      // Counts for every file the child writes, its redirected output included.
      rlimit limit{static_cast<rlim_t>(run.file_size_limit),
                   static_cast<rlim_t>(run.file_size_limit)};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    }
    // Opened before chdir, so a relative name starts from the test's directory; a relative program
    // path is looked up from run.directory.
    int in = ::open(run.standard_input.c_str(), O_RDONLY);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (::chdir(run.directory.c_str()) != 0) ::_exit(126);
    ::execve(program.c_str(), argv.data(), env.data());
    ::_exit(127);
  }
  ::close(out);
  ::close(err);
}

StartedChild::~StartedChild() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    finish();
  }
}

// Call it once: with pid_ at -1, waitpid would take any child of the test.
ChildResult StartedChild::finish() {
  int status = 0;
  ::waitpid(pid_, &status, 0);
  // Keeps the destructor from killing a process that has since been given the same number.
  pid_ = -1;

  ChildResult result;
  // A child killed by signal 9 gives 137, as in a shell.
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.standard_output = slurp(out_name_);
  result.standard_error = slurp(err_name_);
  ::unlink(out_name_.c_str());
  ::unlink(err_name_.c_str());
  return result;
}

ChildResult run_child(const std::string& program, const ChildRun& run) {
  return StartedChild(program, run).finish();
}

}  // namespace test_support
