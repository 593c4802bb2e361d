// Times `veltmora-cmd LIST` renaming every file of a directory against a
// minimal program that makes the same renameat2 calls, and the check of a
// long list in process.
//
//   veltmora-cmd-rename-bench [renames=100000] [runs=5] [check_lines=1000000]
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

#include "list_file.h"
#include "rename_plan.h"

namespace {

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start) {
  return std::chrono::duration<double>(clock_type::now() - start).count();
}

double run_child(const std::string& directory, std::vector<std::string> argv_text) {
  std::vector<char*> argv;
  for (std::string& text : argv_text) argv.push_back(text.data());
  argv.push_back(nullptr);
  const auto start = clock_type::now();
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  const double took = seconds_since(start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed with status %d\n", argv_text[0].c_str(), status);
    std::exit(1);
  }
  return took;
}

std::string numbered(char letter, long number) {
  char name[32];
  std::snprintf(name, sizeof name, "%c%07ld", letter, number);
  return name;
}

void write_file(const std::string& path, const std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
      std::fclose(file) != 0) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

void make_files(const std::string& directory, long count) {
  for (long i = 0; i < count; ++i) {
    const int fd = ::open((directory + "/" + numbered('f', i)).c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0) {
      std::perror("open");
      std::exit(1);
    }
    ::close(fd);
  }
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const long renames = argc > 1 ? std::atol(argv[1]) : 100000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  const long check_lines = argc > 3 ? std::atol(argv[3]) : 1000000;

  std::string base =
      (std::filesystem::temp_directory_path() / "veltmora-rename-bench-XXXXXX").string();
  if (::mkdtemp(base.data()) == nullptr) return 1;
  const std::string files = base + "/files";
  std::filesystem::create_directory(files);
  make_files(files, renames);

  // Forth and back, so that every run starts from a directory of the same size.
  std::string list_forth, list_back, pairs_forth, pairs_back;
  for (long i = 0; i < renames; ++i) {
    const std::string f = numbered('f', i), g = numbered('g', i);
    list_forth += "ren \"" + f + "\" \"" + g + "\"\r\n";
    list_back += "ren \"" + g + "\" \"" + f + "\"\r\n";
    pairs_forth += f + "\t" + g + "\n";
    pairs_back += g + "\t" + f + "\n";
  }
  // The lists stand in the directory they rename in, as the program writes them.
  write_file(files + "/forth.aus", list_forth);
  write_file(files + "/back.aus", list_back);
  write_file(base + "/forth.pairs", pairs_forth);
  write_file(base + "/back.pairs", pairs_back);

  std::vector<double> ours, minimal;
  for (int run = 0; run < runs; ++run) {
    ours.push_back(run_child(files, {VELTMORA_CMD_PATH, files + "/forth.aus"}));
    minimal.push_back(run_child(files, {MINIMAL_RENAMES_PATH, base + "/back.pairs"}));
    minimal.push_back(run_child(files, {MINIMAL_RENAMES_PATH, base + "/forth.pairs"}));
    ours.push_back(run_child(files, {VELTMORA_CMD_PATH, files + "/back.aus"}));
    std::filesystem::remove(files + "/forth.und");
    std::filesystem::remove(files + "/back.und");
  }
  std::printf("%ld renames in one directory, %d runs each way:\n", renames, 2 * runs);
  std::printf("  veltmora-cmd LIST (check, undo list, renames)  median %8.1f ms\n",
              1000 * median(ours));
  std::printf("  minimal renameat2 loop                          median %8.1f ms\n",
              1000 * median(minimal));
  std::printf("  ratio %.2f\n", median(ours) / median(minimal));

  // The check alone, in process: a directory of check_lines files, each renamed.
  const std::string many = base + "/many";
  std::filesystem::create_directory(many);
  make_files(many, check_lines);
  std::string long_list;
  long_list.reserve(static_cast<std::size_t>(check_lines) * 24);
  for (long i = 0; i < check_lines; ++i)
    long_list += "ren \"" + numbered('f', i) + "\" \"" + numbered('g', i) + "\"\r\n";
  const veltmora::cmd::ListTree tree = veltmora::cmd::ListTree::open(many).value();
  std::vector<double> checks;
  std::size_t steps = 0;
  for (int run = 0; run < runs; ++run) {
    const auto start = clock_type::now();
    const veltmora::cmd::RenameList list = veltmora::cmd::read_rename_list(long_list);
    const veltmora::cmd::RenamePlan plan = veltmora::cmd::check_rename_plan(list, tree);
    checks.push_back(seconds_since(start));
    steps = plan.steps.size();
  }
  // The list as the program writes it, every line left as it was.
  std::string untouched;
  untouched.reserve(long_list.size());
  for (long i = 0; i < check_lines; ++i)
    untouched += "ren \"" + numbered('f', i) + "\" \"" + numbered('f', i) + "\"\r\n";
  std::vector<double> untouched_checks;
  for (int run = 0; run < runs; ++run) {
    const auto start = clock_type::now();
    const veltmora::cmd::RenameList list = veltmora::cmd::read_rename_list(untouched);
    const veltmora::cmd::RenamePlan plan = veltmora::cmd::check_rename_plan(list, tree);
    untouched_checks.push_back(seconds_since(start));
  }
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  std::printf(
      "check of a %ld-line list (read, look up, plan of %zu steps): median %.1f ms, "
      "peak memory %ld KB\n",
      check_lines, steps, 1000 * median(checks), usage.ru_maxrss);
  std::printf("check of the untouched %ld-line list: median %.1f ms\n", check_lines,
              1000 * median(untouched_checks));
  std::filesystem::remove_all(base);
  return 0;
}
