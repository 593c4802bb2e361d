// Times `veltmora-cmd /C "dir /b /o:n >x"` on a directory of many files
// against `ls -1 -f | sort` and a minimal readdir-and-sort lister.
//
//   veltmora-cmd-bench [names=100000] [runs=7]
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
    ::setenv("LC_ALL", "C", 1);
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

// The baseline an interpreter's dir is measured against: read, sort, write.
void minimal_lister(const std::string& directory, const std::string& output) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(directory.c_str());
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  std::string text;
  for (const std::string& name : names) {
    text += name;
    text += "\r\n";
  }
  const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
    std::perror("minimal lister");
  ::close(fd);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void report(const char* what, const std::vector<double>& seconds, long max_rss_kb) {
  std::printf("  %-44s median %8.1f ms  (min %8.1f, max %8.1f)", what, median(seconds) * 1000,
              *std::min_element(seconds.begin(), seconds.end()) * 1000,
              *std::max_element(seconds.begin(), seconds.end()) * 1000);
  if (max_rss_kb > 0) std::printf("  peak memory %ld KB", max_rss_kb);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::atol(argv[1]) : 100'000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
  if (count <= 0 || runs <= 0) {
    std::fprintf(stderr, "usage: %s [names] [runs]\n", argv[0]);
    return 2;
  }

  std::string pattern =
      (std::filesystem::temp_directory_path() / "veltmora-cmd-bench-XXXXXX").string();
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

  std::vector<double> ours, shell, minimal;
  long ours_rss = 0;
  long shell_rss = 0;
  for (int run = 0; run < runs; ++run) {
    const ChildRun a = run_child(work, {VELTMORA_CMD_PATH, "/C", "dir /b /o:n >x"});
    if (a.status != 0) std::fprintf(stderr, "veltmora-cmd ended with status %d\n", a.status);
    ours.push_back(a.seconds);
    ours_rss = std::max(ours_rss, a.max_rss_kb);

    const ChildRun b = run_child(work, {"/bin/sh", "-c", "ls -1 -f | sort >y"});
    shell.push_back(b.seconds);
    shell_rss = std::max(shell_rss, b.max_rss_kb);

    const auto start = clock_type::now();
    minimal_lister(work, work + "/z");
    minimal.push_back(std::chrono::duration<double>(clock_type::now() - start).count());
  }

  std::printf("%ld names, %d runs each:\n", count, runs);
  report("veltmora-cmd /C \"dir /b /o:n >x\"", ours, ours_rss);
  report("sh -c 'ls -1 -f | sort >y' (LC_ALL=C)", shell, shell_rss);
  report("minimal lister (readdir + sort, in process)", minimal, 0);

  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
  return 0;
}
