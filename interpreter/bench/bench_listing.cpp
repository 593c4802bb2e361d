// Times `veltmora-cmd /C "dir /b /o:n >x"` on a directory of many files
// with realistic names against `find | sort` and a minimal getdents64-and-sort
// lister, and the whole run `veltmora '*'` with the bundled interpreter, the
// first one in the directory (no listing, no lists yet) and one that writes
// them again, against that lister followed by the large-buffer lists
// program; with one and with two processors (the first ones this benchmark
// may run on), the runs taken in turn. Prints medians of wall and processor
// time (user + system), their ratios, and each one's peak memory. The
// directory decides the file system. $VELTMORA_CMD and $VELTMORA run other
// builds in place of the ones built beside this.
//
//   veltmora-cmd-bench [names=100000] [runs=7] [directory=/tmp]
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/child_timing.h"
#include "interpreter/bench/realistic_names.h"

namespace {

using bench::ChildSetup;
using bench::Contender;

// Leaves the directory as before a first run, its removal written out
// before anything is timed.
void remove_work_files(const std::string& directory) {
  for (const char* name : {"veltmora.out", "veltmora.aus", "veltmora.aur", "veltmora.aut"})
    std::filesystem::remove(directory + "/" + name);
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
  ::syncfs(fd);
  ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as soon as it is there
  const long count = argc > 1 ? std::atol(argv[1]) : 100'000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
  if (count <= 0 || runs <= 0) {
    std::fprintf(stderr, "usage: %s [names] [runs] [directory]\n", argv[0]);
    return 2;
  }
  const std::string cmd = bench::program("VELTMORA_CMD", VELTMORA_CMD_PATH);
  const std::string whole_program = bench::program("VELTMORA", VELTMORA_PATH);

  std::string pattern = std::string(argc > 3 ? argv[3] : "/tmp") + "/veltmora-cmd-bench-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string directory = pattern;
  const std::string work = directory + "/files";
  std::filesystem::create_directory(work);

  std::printf("creating %ld files with realistic names in %s ...\n", count, work.c_str());
  {
    // Gone before anything is timed, so that no child's peak counts its pages.
    bench::RealisticNames names;
    for (long i = 0; i < count; ++i) {
      const std::string path = work + "/" + names.next();
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (fd < 0) {
        std::perror(path.c_str());
        return 1;
      }
      ::close(fd);
    }
  }
  remove_work_files(work);

  for (const int processors : {1, 2}) {
    const ChildSetup setup{work, "", bench::first_processors(processors), true};
    Contender lister{"minimal lister (getdents64 + sort)", {}, {}, 0};
    Contender ours{"veltmora-cmd /C \"dir /b /o:n >x\"", {}, {}, 0};
    Contender shell{"sh -c 'find | sort >y' (LC_ALL=C)", {}, {}, 0};
    Contender first{"veltmora '*', the first run (bundled interpreter)", {}, {}, 0};
    Contender whole{"veltmora '*', the lists there (bundled interpreter)", {}, {}, 0};
    Contender parts{"minimal lister, then the large-buffer lists", {}, {}, 0};
    for (int run = 0; run < runs; ++run) {
      lister.add(bench::run_child(setup, {LISTER_PATH, "z"}));
      ours.add(bench::run_child(setup, {cmd, "/C", "dir /b /o:n >x"}));
      shell.add(bench::run_child(
          setup, {"/bin/sh", "-c", "find . -mindepth 1 -maxdepth 1 -printf '%f\\r\\n' | sort >y"}));
      remove_work_files(work);
      first.add(bench::run_child(setup, {whole_program, "*"}));
      whole.add(bench::run_child(setup, {whole_program, "*"}));
      remove_work_files(work);
      // In this order: the arguments of one call would run in any order.
      const bench::ChildRun listed = bench::run_child(setup, {LISTER_PATH, "veltmora.out"});
      parts.add(listed, bench::run_child(setup, {LIMIT_PATH}));
    }
    std::printf(
        "%ld names, %d runs each, processors %s, figures on a machine shared with other work;\n"
        "ratios to the minimal lister, then to lister + lists:\n",
        count, runs, setup.processors.c_str());
    bench::report(lister, lister);
    bench::report(ours, lister);
    bench::report(shell, lister);
    bench::report(first, parts);
    bench::report(whole, parts);
    bench::report(parts, parts);
  }

  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
  return 0;
}
