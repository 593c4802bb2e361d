// Times `veltmora-cmd /C "dir /b /o:n >x"` on a directory of many files
// against `find | sort` and a minimal getdents64-and-sort lister, and the
// whole run `veltmora '*'` with the bundled interpreter, the first one in
// the directory (no listing, no lists yet) and one that writes them again,
// against that lister followed by the large-buffer lists program; prints
// medians, ratios and each one's peak memory. The directory decides the
// file system.
//
//   veltmora-cmd-bench [names=100000] [runs=7] [directory=/tmp]
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

struct ChildRun {
  double seconds = 0;
  long max_rss_kb = 0;
  int status = 0;
};

ChildRun run_child(const std::string& directory, std::vector<std::string> argv_text) {
  std::vector<char*> argv;
  for (std::string& text : argv_text) argv.push_back(text.data());
  argv.push_back(nullptr);
  const auto start = clock_type::now();
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    ::setsid();  // no controlling terminal: the program's screen stays in memory
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::setenv("LC_ALL", "C", 1);
    ::unsetenv("COMSPEC");  // the whole run takes the bundled interpreter
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ChildRun run;
  rusage usage{};
  ::wait4(child, &run.status, 0, &usage);
  run.seconds = std::chrono::duration<double>(clock_type::now() - start).count();
  run.max_rss_kb = usage.ru_maxrss;
  return run;
}

// Leaves the directory as before a first run, its removal written out
// before anything is timed.
void remove_work_files(const std::string& directory) {
  for (const char* name : {"veltmora.out", "veltmora.aus", "veltmora.aur", "veltmora.aut"})
    std::filesystem::remove(directory + "/" + name);
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
  ::syncfs(fd);
  ::close(fd);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Contender {
  const char* what;
  std::vector<double> seconds;
  long max_rss_kb = 0;

  void add(const ChildRun& run) {
    if (run.status != 0) std::fprintf(stderr, "%s ended with status %d\n", what, run.status);
    seconds.push_back(run.seconds);
    max_rss_kb = std::max(max_rss_kb, run.max_rss_kb);
  }
  // Two programs one after the other: their times add, the peak is the larger.
  void add(const ChildRun& first, const ChildRun& second) {
    add(first);
    seconds.back() += second.seconds;
    max_rss_kb = std::max(max_rss_kb, second.max_rss_kb);
  }
};

void report(const Contender& c, const Contender& reference) {
  const double ms = median(c.seconds) * 1000;
  std::printf("  %-52s median %8.1f ms  (min %8.1f, max %8.1f)  %5.2fx  peak %7ld KB  %5.2fx\n",
              c.what, ms, *std::min_element(c.seconds.begin(), c.seconds.end()) * 1000,
              *std::max_element(c.seconds.begin(), c.seconds.end()) * 1000,
              ms / (median(reference.seconds) * 1000), c.max_rss_kb,
              static_cast<double>(c.max_rss_kb) / static_cast<double>(reference.max_rss_kb));
}

}  // namespace

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::atol(argv[1]) : 100'000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
  if (count <= 0 || runs <= 0) {
    std::fprintf(stderr, "usage: %s [names] [runs] [directory]\n", argv[0]);
    return 2;
  }

  std::string pattern = std::string(argc > 3 ? argv[3] : "/tmp") + "/veltmora-cmd-bench-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string directory = pattern;
  const std::string work = directory + "/files";
  std::filesystem::create_directory(work);

  std::printf("creating %ld files in %s ...\n", count, work.c_str());
  for (long i = 0; i < count; ++i) {
    // Scrambled so that neither creation order nor directory order is name order.
    const unsigned long key = (static_cast<unsigned long>(i) * 2654435761UL) % 4294967291UL;
    char name[64];
    std::snprintf(name, sizeof name, "%s/File_%08lx_%ld.txt", work.c_str(), key, i);
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) {
      std::perror(name);
      return 1;
    }
    ::close(fd);
  }

  Contender lister{"minimal lister (getdents64 + sort)", {}, 0};
  Contender ours{"veltmora-cmd /C \"dir /b /o:n >x\"", {}, 0};
  Contender shell{"sh -c 'find | sort >y' (LC_ALL=C)", {}, 0};
  Contender first{"veltmora '*', the first run (bundled interpreter)", {}, 0};
  Contender whole{"veltmora '*', the lists there (bundled interpreter)", {}, 0};
  Contender parts{"minimal lister, then the large-buffer lists", {}, 0};
  for (int run = 0; run < runs; ++run) {
    lister.add(run_child(work, {LISTER_PATH, "z"}));
    ours.add(run_child(work, {VELTMORA_CMD_PATH, "/C", "dir /b /o:n >x"}));
    shell.add(run_child(
        work, {"/bin/sh", "-c", "find . -mindepth 1 -maxdepth 1 -printf '%f\\r\\n' | sort >y"}));
    remove_work_files(work);
    first.add(run_child(work, {VELTMORA_PATH, "*"}));
    whole.add(run_child(work, {VELTMORA_PATH, "*"}));
    remove_work_files(work);
    parts.add(run_child(work, {LISTER_PATH, "veltmora.out"}), run_child(work, {LIMIT_PATH}));
  }

  std::printf("%ld names, %d runs each, ratios to the minimal lister, then to lister + lists:\n",
              count, runs);
  report(lister, lister);
  report(ours, lister);
  report(shell, lister);
  report(first, parts);
  report(whole, parts);
  report(parts, parts);

  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
  return 0;
}
