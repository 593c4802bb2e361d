// A program run as a child, timed by the clock on the wall and by the
// processor time (user + system) that it and the children it waited for
// took, with its peak memory.
#pragma once

#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

struct ChildRun {
  double seconds = 0;
  double cpu_seconds = 0;
  long max_rss_kb = 0;
  int status = 0;
};

struct ChildSetup {
  std::string directory;     // where it runs
  std::string output;        // its standard output; empty for /dev/null
  std::string processors;    // a taskset list such as "3" or "3,4"; empty for any
  bool no_terminal = false;  // a session of its own, standard input /dev/null
  std::string locale = "C";
};

inline double cpu_of(const rusage& usage) {
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The processors of a taskset list such as "3,4" or "3-4".
inline cpu_set_t processor_set(const std::string& list) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (std::size_t at = 0; at < list.size();) {
    std::size_t end = list.find(',', at);
    if (end == std::string::npos) end = list.size();
    const std::string part = list.substr(at, end - at);
    const std::size_t dash = part.find('-');
    const int from = std::atoi(part.c_str());
    const int to = dash == std::string::npos ? from : std::atoi(part.c_str() + dash + 1);
    for (int cpu = from; cpu <= to; ++cpu) CPU_SET(cpu, &set);
    at = end + 1;
  }
  return set;
}

// The first `count` processors this process may run on, as a taskset list.
inline std::string first_processors(int count) {
  cpu_set_t set;
  CPU_ZERO(&set);
  ::sched_getaffinity(0, sizeof set, &set);
  std::string list;
  for (int cpu = 0; cpu < CPU_SETSIZE && count > 0; ++cpu) {
    if (!CPU_ISSET(cpu, &set)) continue;
    if (!list.empty()) list += ',';
    list += std::to_string(cpu);
    --count;
  }
  return list;
}

inline ChildRun run_child(const ChildSetup& setup, std::vector<std::string> argv_text) {
  std::vector<char*> argv;
  for (std::string& text : argv_text) argv.push_back(text.data());
  argv.push_back(nullptr);
  // A child's peak counts the pages it shares with this process until its
  // exec: what this process freed goes back first.
  ::malloc_trim(0);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    if (!setup.processors.empty()) {
      const cpu_set_t set = processor_set(setup.processors);
      if (::sched_setaffinity(0, sizeof set, &set) != 0) ::_exit(125);
    }
    if (::chdir(setup.directory.c_str()) != 0) ::_exit(126);
    if (setup.no_terminal) {
      ::setsid();  // no controlling terminal: the program's screen stays in memory
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, STDIN_FILENO);
    }
    const int out = setup.output.empty()
                        ? ::open("/dev/null", O_WRONLY)
                        : ::open(setup.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, STDOUT_FILENO);
    ::setenv("LC_ALL", setup.locale.c_str(), 1);
    ::unsetenv("COMSPEC");  // a whole run takes the bundled interpreter
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ChildRun run;
  rusage usage{};
  ::wait4(child, &run.status, 0, &usage);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpu_seconds = cpu_of(usage);
  run.max_rss_kb = usage.ru_maxrss;
  return run;
}

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// The runs of one program: medians of wall and processor time, the largest peak.
struct Contender {
  std::string what;
  std::vector<double> seconds;
  std::vector<double> cpu_seconds;
  long max_rss_kb = 0;

  void add(const ChildRun& run) {
    if (run.status != 0)
      std::fprintf(stderr, "%s ended with status %d\n", what.c_str(), run.status);
    seconds.push_back(run.seconds);
    cpu_seconds.push_back(run.cpu_seconds);
    max_rss_kb = std::max(max_rss_kb, run.max_rss_kb);
  }
  // Two programs one after the other: their times add, the peak is the larger.
  void add(const ChildRun& first, const ChildRun& second) {
    add(first);
    add(second);
    seconds[seconds.size() - 2] += seconds.back();
    cpu_seconds[cpu_seconds.size() - 2] += cpu_seconds.back();
    seconds.pop_back();
    cpu_seconds.pop_back();
  }
  double wall() const { return median(seconds); }
  double cpu() const { return median(cpu_seconds); }
};

// One line: wall and processor time with their ratios to `reference`, and the peak.
inline void report(const Contender& c, const Contender& reference) {
  std::printf("  %-50s wall %8.1f ms %5.2fx   cpu %8.1f ms %5.2fx   peak %7ld KB\n", c.what.c_str(),
              1000 * c.wall(), c.wall() / reference.wall(), 1000 * c.cpu(),
              c.cpu() / reference.cpu(), c.max_rss_kb);
}

// The program under test: the one built beside the benchmark, or $VELTMORA_CMD
// (another build, to compare with).
inline std::string program(const char* variable, const char* built) {
  const char* chosen = std::getenv(variable);
  return chosen != nullptr && *chosen != '\0' ? chosen : built;
}

}  // namespace bench
