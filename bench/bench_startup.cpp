// Times how long the program takes to start and end against a C++
// hello-world linked the same way, in an empty directory without a
// terminal: once with /bin/true as the command interpreter (start, one
// child, the report of the missing listing) and once with the bundled
// interpreter (a whole run that finds no name). Prints the median wall and
// processor times (user + system, the children's included) and the
// program's over the hello-world.
//
//   veltmora-bench-startup [runs=300]
#include <fcntl.h>
#include <sys/resource.h>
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

struct Times {
  double wall = 0;
  double processor = 0;
};

double seconds_of(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// The children's processor time so far, of every generation that was waited for.
double children_processor_time() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  return seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
}

Times run_once(const std::string& directory, const Contender& contender) {
  const double processor_before = children_processor_time();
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
  Times times;
  times.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  times.processor = children_processor_time() - processor_before;
  return times;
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
  std::vector<std::vector<double>> walls(contenders.size());
  std::vector<std::vector<double>> processors(contenders.size());
  for (int run = 0; run < runs; ++run)
    for (std::size_t i = 0; i < contenders.size(); ++i) {
      const Times t = run_once(directory, contenders[i]);
      walls[i].push_back(t.wall);
      processors[i].push_back(t.processor);
    }

  const double hello_wall = median(walls[0]);
  const double hello_processor = median(processors[0]);
  std::printf("%d runs each, medians in ms of wall / processor time, and over the hello-world:\n",
              runs);
  for (std::size_t i = 0; i < contenders.size(); ++i) {
    const double wall = median(walls[i]);
    const double processor = median(processors[i]);
    std::printf("  %-36s %7.3f / %7.3f   %+7.3f / %+7.3f\n", contenders[i].label, 1000 * wall,
                1000 * processor, 1000 * (wall - hello_wall), 1000 * (processor - hello_processor));
  }
  std::filesystem::remove_all(directory);
  return 0;
}
