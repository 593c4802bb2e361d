// A program run as a child, timed by the clock on the wall and by the
// processor time (user + system) that it and the children it waited for
// took, with its peak memory; the medians of many such runs and the line
// that reports them. What every benchmark shares.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct ChildRun {
  double seconds = 0;
  double cpu_seconds = 0;
  long max_rss_kb = 0;
  int status = 0;  // as wait4 gives it
};

struct ChildSetup {
  std::string directory;     // where it runs
  std::string output;        // its standard output; empty for /dev/null
  std::string processors;    // a taskset list such as "3" or "3,4"; empty for any
  bool no_terminal = false;  // a session of its own, standard input /dev/null
  std::string locale = "C";  // its LC_ALL; empty for this process's own
  // Its COMSPEC; empty for none, so that a whole run takes the bundled interpreter.
  std::string comspec{};
  // A file as its standard input; empty for /dev/null or this process's own.
  std::string input{};
};

// The first `count` processors this process may run on, as a taskset list.
std::string first_processors(int count);

// Runs argv_text[0] (looked up in PATH unless it holds a slash) and waits for it.
ChildRun run_child(const ChildSetup& setup, std::vector<std::string> argv_text);

// The middle value (the upper one of an even count); 0 for none.
double median(std::vector<double> values);

// The runs of one program: medians of wall and processor time, the largest peak.
struct Contender {
  std::string what;
  std::vector<double> seconds;
  std::vector<double> cpu_seconds;
  long max_rss_kb = 0;

  // A run that ended otherwise than with status 0 is told on the standard error.
  void add(const ChildRun& run);
  // Two programs one after the other: their times add, the peak is the larger.
  void add(const ChildRun& first, const ChildRun& second);
  double wall() const { return median(seconds); }
  double cpu() const { return median(cpu_seconds); }
};

// One line: wall and processor time with their ratios to `reference`, and the peak.
void report(const Contender& c, const Contender& reference);

// The program under test: the one built beside the benchmark, or the one
// that the environment variable names (another build, to compare with).
std::string program(const char* variable, const char* built);

}  // namespace bench
