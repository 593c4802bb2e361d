/*
 * Runs a program as a child under a chosen setup and measures its wall time, processor time and
 * peak memory. run_child forks; the child applies affinity, directory, streams and environment in
 * become, which ends in exec or _exit, while the parent blocks in wait4. The clock starts before
 * the fork, so wall time includes that setup as well as the program. The resulting ChildRun goes
 * into a Contender, whose medians report prints with their ratios to a reference.
 */
#include "bench/support/child_timing.h"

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

namespace bench {

namespace {

double cpu_of(const rusage& usage) {
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The processors of a taskset list such as "3,4" or "3-4".
cpu_set_t processor_set(const std::string& list) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (std::size_t at = 0; at < list.size();) {
    std::size_t end = list.find(',', at);
    if (end == std::string::npos) end = list.size();
    const std::string part = list.substr(at, end - at);
    const std::size_t dash = part.find('-');
    // atoi stops at the dash, so "3-4" gives 3 here and 4 from the text after it; a part without a
    // dash is a range of one.
    const int from = std::atoi(part.c_str());
    const int to = dash == std::string::npos ? from : std::atoi(part.c_str() + dash + 1);
    for (int cpu = from; cpu <= to; ++cpu) CPU_SET(cpu, &set);
    at = end + 1;
  }
  return set;
}

// In the child, between fork and exec: only what is safe there.
[[noreturn]] void become(const ChildSetup& setup, char** argv) {
  if (!setup.processors.empty()) {
    const cpu_set_t set = processor_set(setup.processors);
    if (::sched_setaffinity(0, sizeof set, &set) != 0) ::_exit(125);
  }
  // Comes before the opens below, so relative input and output paths start from the child's
  // directory.
  if (::chdir(setup.directory.c_str()) != 0) ::_exit(126);
  if (setup.no_terminal) {
    ::setsid();  // no controlling terminal: the program's screen stays in memory
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
  }
  // A named input replaces the /dev/null put there above.
  if (!setup.input.empty()) {
    const int in = ::open(setup.input.c_str(), O_RDONLY);
    if (in < 0) ::_exit(126);
    ::dup2(in, STDIN_FILENO);
  }
  const int out = setup.output.empty()
                      ? ::open("/dev/null", O_WRONLY)
                      : ::open(setup.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::dup2(out, STDOUT_FILENO);
  if (!setup.locale.empty()) ::setenv("LC_ALL", setup.locale.c_str(), 1);
  if (setup.comspec.empty())
    ::unsetenv("COMSPEC");
  else
    ::setenv("COMSPEC", setup.comspec.c_str(), 1);
  ::execvp(argv[0], argv);
  ::_exit(127);
}

}  // namespace

std::string first_processors(int count) {
  cpu_set_t set;
  CPU_ZERO(&set);
  ::sched_getaffinity(0, sizeof set, &set);
  std::string list;
  for (int cpu = 0; cpu < CPU_SETSIZE && count > 0; ++cpu) {
    // Only permitted processors use up the count: with 2, 5 and 7 allowed, a count of 2 gives
    // "2,5".
    if (!CPU_ISSET(cpu, &set)) continue;
    if (!list.empty()) list += ',';
    list += std::to_string(cpu);
    --count;
  }
  return list;
}

ChildRun run_child(const ChildSetup& setup, std::vector<std::string> argv_text) {
  std::vector<char*> argv;
  argv.reserve(argv_text.size() + 1);
  for (std::string& text : argv_text) argv.push_back(text.data());
  // execvp needs the closing null; the other pointers lead into argv_text, which lives until this
  // function returns.
  argv.push_back(nullptr);
  // A child's peak counts the pages it shares with this process until its
  // exec: what this process freed goes back first.
  ::malloc_trim(0);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) become(setup, argv.data());
  ChildRun run;
  rusage usage{};
  ::wait4(child, &run.status, 0, &usage);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpu_seconds = cpu_of(usage);
  run.max_rss_kb = usage.ru_maxrss;
  return run;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

void Contender::add(const ChildRun& run) {
  // The raw wait status is printed, so an exit code of 1 shows as 256; the run still counts in the
  // medians.
  if (run.status != 0) std::fprintf(stderr, "%s ended with status %d\n", what.c_str(), run.status);
  seconds.push_back(run.seconds);
  cpu_seconds.push_back(run.cpu_seconds);
  max_rss_kb = std::max(max_rss_kb, run.max_rss_kb);
}

void Contender::add(const ChildRun& first, const ChildRun& second) {
  add(first);
  add(second);
  // Folds the pair into one sample: runs of 0.2 s and 0.3 s leave a single 0.5 s, so the median is
  // taken over pairs.
  seconds[seconds.size() - 2] += seconds.back();
  cpu_seconds[cpu_seconds.size() - 2] += cpu_seconds.back();
  seconds.pop_back();
  cpu_seconds.pop_back();
}

void report(const Contender& c, const Contender& reference) {
  std::printf("  %-50s wall %8.1f ms %5.2fx   cpu %8.1f ms %5.2fx   peak %7ld KB\n", c.what.c_str(),
              1000 * c.wall(), c.wall() / reference.wall(), 1000 * c.cpu(),
              c.cpu() / reference.cpu(), c.max_rss_kb);
}

std::string program(const char* variable, const char* built) {
  const char* chosen = std::getenv(variable);
  return chosen != nullptr && *chosen != '\0' ? chosen : built;
}

}  // namespace bench
