// Times the real veltmora-cmd against plain C peers, on tmpfs and on disk,
// with one and with two processors (the first ones this benchmark may run
// on, so `taskset -c 10,11 veltmora-cmd-rename-bench` takes 10, then 10 and
// 11), the runs of each pair taken in turn; prints wall and processor time
// (user + system) and their ratios:
//  - the check of a `dir /s` list, `veltmora-cmd --dry-run LIST` with the plan
//    going to a file, against `find . -type f` over the same tree;
//  - the check of a list of `lines` renames in one directory, the same way,
//    against veltmora-checker-minimal (getdents64, one hash table);
//  - `renames` renames in one directory, `veltmora-cmd LIST` (check, undo
//    list, renames) against veltmora-cmd-minimal-renames, a renameat2 loop,
//    and against the same loop with --kept, which also keeps the promises
//    veltmora-cmd keeps beside its renames (an undo list written and flushed
//    before the first rename, an fstatat before each): the ratio of the two
//    loops is what the promises cost.
// Every list renames realistic names to others, as an edited list does; the
// programs run in the C.UTF-8 locale, and each pair once untimed first.
// $VELTMORA_CMD runs another build in place of the one built beside this;
// $VELTMORA_CMD_EARLIER times a second build beside it in the renames, in
// the same rounds, to compare a change with. A count of 0 leaves its part out.
//
//   veltmora-cmd-rename-bench [renames=100000] [runs=3] [lines=1000000]
//                             [directories=5000] [tmpfs=/dev/shm] [disk=/var/tmp]
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/child_timing.h"
#include "interpreter/bench/realistic_names.h"

namespace {

using bench::ChildRun;
using bench::ChildSetup;
using bench::Contender;

// The locale of most Linux systems today, whose names and messages pass as they are.
const std::string utf8 = "C.UTF-8";

// What an edited line makes of a name; never a name the generator makes, so
// that no new name meets an old one.
std::string renamed(const std::string& name) { return "2027 " + name; }

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out.flush()) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Its inode number.
ino_t make_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
  ::close(fd);
  return info.st_ino;
}

// Everything written out and the page cache left warm, before anything is timed.
void settle(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
  ::syncfs(fd);
  ::close(fd);
}

void must_succeed(const ChildRun& run, const char* what) {
  if (run.status != 0) {
    std::fprintf(stderr, "%s ended with status %d\n", what, run.status);
    std::exit(1);
  }
}

struct Setting {
  std::string place;  // "tmpfs" or "disk"
  std::string processors;
};

void heading(const Setting& setting, const std::string& what) {
  std::printf("%s, %s, processors %s:\n", what.c_str(), setting.place.c_str(),
              setting.processors.c_str());
}

// A tree of `directories` directories two levels deep, five files each, and
// its `dir /s` list (written by veltmora-cmd itself), every file renamed.
struct Tree {
  std::string top;
  std::string list;
  long lines = 0;
  long directories = 0;
};

Tree make_tree(const std::string& base, long directories, const std::string& cmd) {
  // The list stands in the tree it renames in, as the program writes it.
  Tree made{base + "/tree", base + "/tree/tree.aus", 0, directories};
  std::filesystem::create_directory(made.top);
  bench::RealisticNames names(2);
  constexpr long first_level = 50;
  std::vector<std::string> parents;
  for (long d = 0; d < directories; ++d) {
    const std::string& parent = d < first_level ? made.top : parents[d % first_level];
    const std::string place = parent + "/" + names.next();
    if (d < first_level) parents.push_back(place);
    std::filesystem::create_directory(place);
    for (int f = 0; f < 5; ++f) make_file(place + "/" + names.next());
  }
  const ChildSetup at_top{made.top, base + "/tree.out", "", false, utf8};
  must_succeed(bench::run_child(at_top, {cmd, "/C", "dir /s /b /a:-d"}), "dir /s");
  const std::string listing = read_file(base + "/tree.out");
  std::string list;
  for (std::size_t at = 0; at < listing.size();) {
    std::size_t end = listing.find("\r\n", at);
    if (end == std::string::npos) end = listing.size();
    const std::string path = listing.substr(at, end - at);
    at = end + 2;
    if (path.empty()) continue;
    list += "ren \"" + path + "\" \"" + renamed(path.substr(path.rfind('\\') + 1)) + "\"\r\n";
    ++made.lines;
  }
  write_file(made.list, list);
  settle(made.top);
  return made;
}

void check_of_a_tree(const Tree& tree, const Setting& setting, int runs, const std::string& cmd) {
  const ChildSetup ours_setup{tree.top, tree.top + ".plan", setting.processors, false, utf8};
  const ChildSetup find_setup{tree.top, tree.top + ".found", setting.processors, false, utf8};
  Contender find{"find . -type f >FILE", {}, {}, 0};
  Contender ours{"veltmora-cmd --dry-run LIST >FILE", {}, {}, 0};
  bench::run_child(find_setup, {"/usr/bin/find", ".", "-type", "f"});  // caches warm
  bench::run_child(ours_setup, {cmd, "--dry-run", tree.list});
  for (int run = 0; run < runs; ++run) {
    find.add(bench::run_child(find_setup, {"/usr/bin/find", ".", "-type", "f"}));
    ours.add(bench::run_child(ours_setup, {cmd, "--dry-run", tree.list}));
  }
  heading(setting, "check of a dir /s list of " + std::to_string(tree.lines) + " lines over " +
                       std::to_string(tree.directories) + " directories");
  bench::report(find, find);
  bench::report(ours, find);
}

// One directory of `count` realistic names, with its list renaming each of
// them (`forth`), the list back, and the pairs for the C loop.
struct OneDirectory {
  std::string directory;
  long count = 0;
};

OneDirectory make_one_directory(const std::string& base, const std::string& name, long count) {
  OneDirectory made{base + "/" + name, count};
  std::filesystem::create_directory(made.directory);
  bench::RealisticNames names(3);
  std::string forth, back, pairs_forth, pairs_back;
  for (long i = 0; i < count; ++i) {
    const std::string old_name = names.next();
    const std::string new_name = renamed(old_name);
    const std::string inode = std::to_string(make_file(made.directory + "/" + old_name));
    forth += "ren \"" + old_name + "\" \"" + new_name + "\"\r\n";
    back += "ren \"" + new_name + "\" \"" + old_name + "\"\r\n";
    pairs_forth += inode + "\t" + old_name + "\t" + new_name + "\n";
    pairs_back += inode + "\t" + new_name + "\t" + old_name + "\n";
  }
  // The lists stand in the directory they rename in, as the program writes them.
  write_file(made.directory + "/forth.aus", forth);
  write_file(made.directory + "/back.aus", back);
  write_file(made.directory + ".forth.pairs", pairs_forth);
  write_file(made.directory + ".back.pairs", pairs_back);
  settle(made.directory);
  return made;
}

void check_of_one_directory(const OneDirectory& made, const Setting& setting, int runs,
                            const std::string& cmd) {
  const ChildSetup setup{made.directory, made.directory + ".plan", setting.processors, false, utf8};
  Contender plain{"veltmora-checker-minimal LIST >FILE", {}, {}, 0};
  Contender ours{"veltmora-cmd --dry-run LIST >FILE", {}, {}, 0};
  bench::run_child(setup, {PLAIN_CHECKER_PATH, made.directory + "/forth.aus"});  // caches warm
  bench::run_child(setup, {cmd, "--dry-run", made.directory + "/forth.aus"});
  for (int run = 0; run < runs; ++run) {
    plain.add(bench::run_child(setup, {PLAIN_CHECKER_PATH, made.directory + "/forth.aus"}));
    ours.add(bench::run_child(setup, {cmd, "--dry-run", made.directory + "/forth.aus"}));
  }
  heading(setting, "check of " + std::to_string(made.count) + " lines in one directory");
  bench::report(plain, plain);
  bench::report(ours, plain);
}

// Forth and back, so that every run starts from a directory of the same names.
void renames_in_one_directory(const OneDirectory& made, const Setting& setting, int runs,
                              const std::string& cmd, const std::string& earlier) {
  const ChildSetup setup{made.directory, "", setting.processors, false, utf8};
  const std::string forth = made.directory + ".forth.pairs";
  const std::string back = made.directory + ".back.pairs";
  Contender loop{"veltmora-cmd-minimal-renames PAIRS", {}, {}, 0};
  Contender kept{"veltmora-cmd-minimal-renames --kept PAIRS", {}, {}, 0};
  Contender ours{"veltmora-cmd LIST", {}, {}, 0};
  Contender before{"the earlier veltmora-cmd LIST", {}, {}, 0};
  const auto remove_undo_lists = [&made] {
    for (const char* name : {"/forth.und", "/back.und", "/minimal.und"})
      std::filesystem::remove(made.directory + name);
  };
  const auto both_ways = [&](Contender& contender, const std::vector<std::string>& way_back,
                             const std::vector<std::string>& way_forth) {
    contender.add(bench::run_child(setup, way_back));
    remove_undo_lists();
    contender.add(bench::run_child(setup, way_forth));
    remove_undo_lists();
  };
  bench::run_child(setup, {MINIMAL_RENAMES_PATH, forth});  // caches warm
  bench::run_child(setup, {MINIMAL_RENAMES_PATH, back});
  for (int run = 0; run < runs; ++run) {
    ours.add(bench::run_child(setup, {cmd, made.directory + "/forth.aus"}));
    remove_undo_lists();
    both_ways(loop, {MINIMAL_RENAMES_PATH, back}, {MINIMAL_RENAMES_PATH, forth});
    both_ways(kept, {MINIMAL_RENAMES_PATH, "--kept", back},
              {MINIMAL_RENAMES_PATH, "--kept", forth});
    if (!earlier.empty())
      both_ways(before, {earlier, made.directory + "/back.aus"},
                {earlier, made.directory + "/forth.aus"});
    ours.add(bench::run_child(setup, {cmd, made.directory + "/back.aus"}));
    remove_undo_lists();
  }
  heading(setting, std::to_string(made.count) + " renames in one directory, " +
                       std::to_string(2 * runs) + " runs each");
  bench::report(loop, loop);
  bench::report(kept, loop);
  bench::report(ours, loop);
  if (!earlier.empty()) bench::report(before, loop);
  Contender against_kept = ours;
  against_kept.what = "veltmora-cmd LIST, to the loop with --kept";
  bench::report(against_kept, kept);
  if (!earlier.empty()) {
    before.what = "the earlier veltmora-cmd LIST, to --kept";
    bench::report(before, kept);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as soon as it is there
  const long renames = argc > 1 ? std::atol(argv[1]) : 100'000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  const long lines = argc > 3 ? std::atol(argv[3]) : 1'000'000;
  const long directories = argc > 4 ? std::atol(argv[4]) : 5'000;
  const std::vector<std::pair<std::string, std::string>> places = {
      {"tmpfs", argc > 5 ? argv[5] : "/dev/shm"}, {"disk", argc > 6 ? argv[6] : "/var/tmp"}};
  if (renames < 0 || runs <= 0 || lines < 0 || directories < 0) {
    std::fprintf(stderr, "usage: %s [renames] [runs] [lines] [directories] [tmpfs] [disk]\n",
                 argv[0]);
    return 2;
  }
  const std::string cmd = bench::program("VELTMORA_CMD", VELTMORA_CMD_PATH);
  const std::string earlier = bench::program("VELTMORA_CMD_EARLIER", "");
  std::printf("%s, figures on a machine shared with other work\n\n", cmd.c_str());
  for (const auto& [place, root] : places) {
    std::string base = root + "/veltmora-rename-bench-XXXXXX";
    if (::mkdtemp(base.data()) == nullptr) {
      std::perror(base.c_str());
      return 1;
    }
    std::vector<Setting> settings;
    for (const int count : {1, 2}) settings.push_back({place, bench::first_processors(count)});
    if (directories > 0) {
      const Tree tree = make_tree(base, directories, cmd);
      for (const Setting& setting : settings) check_of_a_tree(tree, setting, runs, cmd);
      std::filesystem::remove_all(tree.top);
    }
    if (lines > 0) {
      const OneDirectory many = make_one_directory(base, "many", lines);
      for (const Setting& setting : settings) check_of_one_directory(many, setting, runs, cmd);
      std::filesystem::remove_all(many.directory);
    }
    if (renames > 0) {
      const OneDirectory some = make_one_directory(base, "some", renames);
      for (const Setting& setting : settings)
        renames_in_one_directory(some, setting, runs, cmd, earlier);
    }
    std::filesystem::remove_all(base);
    std::printf("\n");
  }
  return 0;
}
