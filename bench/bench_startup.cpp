// Times how long the program takes to start and end against a C++
// hello-world linked the same way, in an empty directory without a
// terminal, like with like: with no command interpreter to be found (the
// program's own start, its report and end) against the bare hello-world,
// and so once more from a terminal (a pseudo-terminal as the controlling
// terminal and standard input, standard output into /dev/null, as
// `veltmora '*' > log` typed at a shell); with /bin/true and with the
// bundled interpreter as the command interpreter against the hello-world
// starting the same program with the same arguments. Another build of the
// program (the one before a change) can be timed in the same turns. Prints
// the median wall and processor times (user + system, the children's
// included) and each row's over the row it is set against.
//
//   veltmora-bench-startup [runs=300] [another veltmora]
#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/child_timing.h"

namespace {

using bench::median;

struct Contender {
  std::string label;
  std::vector<std::string> arguments;
  std::string comspec;  // empty: none in the environment
  size_t reference;     // the row it is set against
  bool from_terminal = false;
};

struct Times {
  double wall = 0;
  double processor = 0;
};

// The pseudo-terminal's other end, kept open by the bench for every run.
std::string terminal_path;

// Without a terminal, or with the pseudo-terminal as the only one, in the
// benchmark's locale.
Times run_once(const std::string& directory, const Contender& contender) {
  // Opened by the session's leader, the pseudo-terminal becomes its
  // controlling terminal.
  const bench::ChildSetup setup{directory,
                                "",
                                "",
                                true,
                                "C",
                                contender.comspec,
                                contender.from_terminal ? terminal_path : ""};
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
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0) return 1;
  terminal_path = ::ptsname(terminal);

  const std::string listing_command = "dir * /b /o:n >veltmora.out";
  std::vector<Contender> contenders = {
      {"C++ hello-world, linked alike", {HELLO_WORLD_PATH}, "", 0},
      {"  starting /bin/true", {HELLO_WORLD_PATH, "/bin/true"}, "", 1},
      {"  starting the bundled interpreter",
       {HELLO_WORLD_PATH, VELTMORA_CMD_PATH, "/C", listing_command},
       "",
       2},
      {"  from a terminal", {HELLO_WORLD_PATH}, "", 3, true},
  };
  std::vector<std::pair<std::string, std::string>> programs = {
      {"veltmora", bench::program("VELTMORA", VELTMORA_PATH)}};
  if (argc > 2) programs.emplace_back("other", argv[2]);
  for (const auto& [name, path] : programs) {
    contenders.push_back({name + " '*', no interpreter found", {path, "*"}, "/nonexistent", 0});
    contenders.push_back({name + " '*', COMSPEC=/bin/true", {path, "*"}, "/bin/true", 1});
    contenders.push_back({name + " '*', bundled interpreter", {path, "*"}, "", 2});
    contenders.push_back({name + " '*' > log from a terminal, no interpreter",
                          {path, "*"},
                          "/nonexistent",
                          3,
                          true});
  }
  // Taken in turns, so that a busy moment of the machine falls on all alike.
  std::vector<std::vector<double>> walls(contenders.size());
  std::vector<std::vector<double>> processors(contenders.size());
  for (int run = 0; run < runs; ++run)
    for (std::size_t i = 0; i < contenders.size(); ++i) {
      const Times t = run_once(directory, contenders[i]);
      walls[i].push_back(t.wall);
      processors[i].push_back(t.processor);
    }

  cpu_set_t processors_allowed;
  CPU_ZERO(&processors_allowed);
  ::sched_getaffinity(0, sizeof processors_allowed, &processors_allowed);
  std::printf(
      "%d runs each on %d processors, medians in ms of wall / processor time, and over the row "
      "it is set against (>):\n",
      runs, CPU_COUNT(&processors_allowed));
  for (std::size_t i = 0; i < contenders.size(); ++i) {
    const double wall = median(walls[i]);
    const double processor = median(processors[i]);
    const std::size_t r = contenders[i].reference;
    std::printf("  %-52s %7.3f / %7.3f", contenders[i].label.c_str(), 1000 * wall,
                1000 * processor);
    if (r != i)
      std::printf("   %+7.3f / %+7.3f > %s", 1000 * (wall - median(walls[r])),
                  1000 * (processor - median(processors[r])), contenders[r].label.c_str());
    std::printf("\n");
  }
  std::filesystem::remove_all(directory);
  ::close(terminal);
  return 0;
}
