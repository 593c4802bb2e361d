// Times how long the program takes to start and end against a C++
// hello-world linked the same way, in an empty directory without a
// terminal: once with /bin/true as the command interpreter (start, one
// child, the report of the missing listing) and once with the bundled
// interpreter (a whole run that finds no name). Prints the median wall
// times and the program's time over the hello-world.
//
//   veltmora-bench-startup [runs=300]
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Contender {
  const char* label;
  std::vector<std::string> arguments;
  const char* comspec;  // nullptr: none in the environment
};

double run_once(const std::string& directory, const Contender& contender) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(directory.c_str()) != 0) _exit(127);
    ::setsid();  // no controlling terminal: the screen stays in memory
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    if (contender.comspec != nullptr)
      ::setenv("COMSPEC", contender.comspec, 1);
    else
      ::unsetenv("COMSPEC");
    std::vector<char*> argv;
    for (const std::string& a : contender.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 127)
    std::fprintf(stderr, "%s did not run (status %d)\n", contender.arguments[0].c_str(), status);
  // The listing the interpreter left would make the next run's lists.
  std::filesystem::remove_all(directory);
  std::filesystem::create_directory(directory);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 300;
  std::string directory =
      (std::filesystem::temp_directory_path() / "veltmora-startup-XXXXXX").string();
  if (::mkdtemp(directory.data()) == nullptr) return 1;

  const std::vector<Contender> contenders = {
      {"C++ hello-world, linked alike", {HELLO_WORLD_PATH}, nullptr},
      {"sh -c true", {"/bin/sh", "-c", "true"}, nullptr},
      {"veltmora '*', COMSPEC=/bin/true", {VELTMORA_PATH, "*"}, "/bin/true"},
      {"veltmora '*', bundled interpreter", {VELTMORA_PATH, "*"}, nullptr},
  };
  // Taken in turns, so that a busy moment of the machine falls on all alike.
  std::vector<std::vector<double>> times(contenders.size());
  for (int run = 0; run < runs; ++run)
    for (std::size_t i = 0; i < contenders.size(); ++i)
      times[i].push_back(run_once(directory, contenders[i]));

  const double hello = median(times[0]);
  std::printf("%d runs each, median wall time, and over the hello-world:\n", runs);
  for (std::size_t i = 0; i < contenders.size(); ++i) {
    const double m = median(times[i]);
    std::printf("  %-36s %7.3f ms  %+7.3f ms\n", contenders[i].label, 1000 * m, 1000 * (m - hello));
  }
  std::filesystem::remove_all(directory);
  return 0;
}
