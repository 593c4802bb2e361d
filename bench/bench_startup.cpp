// Times how long the program takes to start and end against a C++
// hello-world linked the same way, in an empty directory without a
// terminal: once with /bin/true as the command interpreter (start, one
// child, the report of the missing listing) and once with the bundled
// interpreter (a whole run that finds no name). Prints the median wall and
// processor times (user + system, the children's included) and the
// program's over the hello-world.
//
//   veltmora-bench-startup [runs=300]
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/child_timing.h"

namespace {

using bench::median;

struct Contender {
  const char* label;
  std::vector<std::string> arguments;
  const char* comspec;  // nullptr: none in the environment
};

struct Times {
  double wall = 0;
  double processor = 0;
};

// Without a terminal, in the benchmark's locale.
Times run_once(const std::string& directory, const Contender& contender) {
  const bench::ChildSetup setup{
      directory, "", "", true, "", contender.comspec != nullptr ? contender.comspec : ""};
  const bench::ChildRun run = bench::run_child(setup, contender.arguments);
  if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) >= 125)
    std::fprintf(stderr, "%s did not run (status %d)\n", contender.arguments[0].c_str(),
                 run.status);
  // The listing the interpreter left would make the next run's lists.
  std::filesystem::remove_all(directory);
  std::filesystem::create_directory(directory);
  return {run.seconds, run.cpu_seconds};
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
