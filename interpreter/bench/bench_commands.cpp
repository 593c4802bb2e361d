// Times `veltmora-cmd LIST` on a list of `true "X"` lines against xargs
// starting the same program for the same names (`xargs -0 -n1 true`), one at
// a time and four at once (`--jobs 4` against `xargs -0 -n1 -P4 true`): wall
// time and processor time (the runner's and every program's), as ratios of
// the medians of interleaved runs. Then the peak memory of the check over a
// short and a long list (a dry run, which checks every line and starts
// nothing), for the memory a line takes.
//
//   veltmora-cmd-command-bench [lines=10000] [runs=5] [long_list=1000000]
//
// Run it under `taskset -c 0` and `taskset -c 0,1` for one and two processors.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/child_timing.h"

namespace {

using bench::ChildRun;
using bench::median;

// In the locale and the environment of the benchmark, standard output
// /dev/null; the benchmark ends when a run fails.
ChildRun run_child(const std::string& directory, const std::string& input,
                   const std::vector<std::string>& argv_text) {
  const bench::ChildSetup setup{directory, "", "", false, "", "", input};
  const ChildRun run = bench::run_child(setup, argv_text);
  if (run.status != 0) {
    std::fprintf(stderr, "%s failed with status %d\n", argv_text[0].c_str(), run.status);
    std::exit(1);
  }
  return run;
}

void write_file(const std::string& path, const std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
      std::fclose(file) != 0) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

// Names as a camera and a user leave them: blanks, brackets, an umlaut.
std::string photo_name(long number) {
  char name[64];
  std::snprintf(name, sizeof name,
                "IMG_%05ld (Kopie) Gr\xC3\xBC\xC3\x9F"
                "e.jpg",
                number);
  return name;
}

void compare(const char* title, const std::vector<ChildRun>& ours,
             const std::vector<ChildRun>& theirs, const char* our_name, const char* their_name) {
  std::vector<double> our_wall, our_processor, their_wall, their_processor;
  for (const ChildRun& run : ours) {
    our_wall.push_back(run.seconds);
    our_processor.push_back(run.cpu_seconds);
  }
  for (const ChildRun& run : theirs) {
    their_wall.push_back(run.seconds);
    their_processor.push_back(run.cpu_seconds);
  }
  std::printf("%s\n", title);
  std::printf("  %-34s wall %7.3f s  processor %7.3f s\n", our_name, median(our_wall),
              median(our_processor));
  std::printf("  %-34s wall %7.3f s  processor %7.3f s\n", their_name, median(their_wall),
              median(their_processor));
  std::printf("  ratio                              wall %7.2f    processor %7.2f\n",
              median(our_wall) / median(their_wall),
              median(our_processor) / median(their_processor));
}

}  // namespace

int main(int argc, char** argv) {
  const long lines = argc > 1 ? std::atol(argv[1]) : 10000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  const long long_list = argc > 3 ? std::atol(argv[3]) : 1000000;

  std::string base =
      (std::filesystem::temp_directory_path() / "veltmora-command-bench-XXXXXX").string();
  if (::mkdtemp(base.data()) == nullptr) return 1;
  std::string list, names;
  for (long i = 0; i < lines; ++i) {
    list += "true \"" + photo_name(i) + "\"\r\n";
    names += photo_name(i) + '\0';
  }
  write_file(base + "/veltmora.aut", list);
  write_file(base + "/names", names);
  const std::string none = "/dev/null";
  const std::string in_names = base + "/names";

  std::vector<ChildRun> ours, xargs, ours_jobs, xargs_jobs;
  for (int run = 0; run < runs; ++run) {
    ours.push_back(run_child(base, none, {VELTMORA_CMD_PATH, "veltmora.aut"}));
    xargs.push_back(run_child(base, in_names, {"xargs", "-0", "-n1", "true"}));
    xargs_jobs.push_back(run_child(base, in_names, {"xargs", "-0", "-n1", "-P4", "true"}));
    ours_jobs.push_back(run_child(base, none, {VELTMORA_CMD_PATH, "--jobs", "4", "veltmora.aut"}));
  }
  std::printf("%ld lines of true \"X\", median of %d interleaved runs (a shared machine):\n", lines,
              runs);
  compare("one at a time", ours, xargs, "veltmora-cmd veltmora.aut", "xargs -0 -n1 true");
  compare("four at once", ours_jobs, xargs_jobs, "veltmora-cmd --jobs 4 veltmora.aut",
          "xargs -0 -n1 -P4 true");

  // Memory: the check of a short and a long list, every line kept.
  std::string long_text;
  long_text.reserve(static_cast<std::size_t>(long_list) * 40);
  for (long i = 0; i < long_list; ++i) long_text += "true \"" + photo_name(i % 100000) + "\"\r\n";
  write_file(base + "/long.aut", long_text);
  const long short_peak =
      run_child(base, none, {VELTMORA_CMD_PATH, "--dry-run", "veltmora.aut"}).max_rss_kb;
  const long long_peak =
      run_child(base, none, {VELTMORA_CMD_PATH, "--dry-run", "long.aut"}).max_rss_kb;
  std::printf("memory of the check (dry run), peak resident:\n");
  std::printf("  %8ld lines %8ld KB\n  %8ld lines %8ld KB\n", lines, short_peak, long_list,
              long_peak);
  std::printf(
      "  about %.0f bytes a line (the list file's %.0f bytes a line included)\n",
      1024.0 * static_cast<double>(long_peak - short_peak) / static_cast<double>(long_list - lines),
      static_cast<double>(long_text.size()) / static_cast<double>(long_list));
  std::filesystem::remove_all(base);
  return 0;
}
