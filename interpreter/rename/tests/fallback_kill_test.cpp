// Where the file system refuses the no-replace rename (FUSE, here bindfs),
// each rename takes two calls. A run killed at any single one of them, and
// an undo killed the same way, leave a state that the undo list takes back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "interpreter/tests/support/list_files.h"
#include "interpreter/tests/support/run_interpreter.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_directory.h"

namespace veltmora::cmd {
namespace {

using namespace test_support;
using Tree = std::map<std::string, std::string>;

bool is_program(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

// A bindfs mount of a temporary directory, or the reason there is none.
class BindMount {
 public:
  BindMount() {
    if (!is_program("/usr/bin/bindfs")) {
      why_not_ = "bindfs is not installed";
      return;
    }
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
      why_not_ = "no /dev/fuse";
      return;
    }
    ChildRun mount;
    mount.arguments = {backing_.path(), point_.path()};
    const ChildResult result = run_child("/usr/bin/bindfs", mount);
    struct stat inside {};
    struct stat outside {};
    mounted_ = result.exit_status == 0 && ::stat(point_.path().c_str(), &inside) == 0 &&
               ::stat(backing_.path().c_str(), &outside) == 0 && inside.st_dev != outside.st_dev;
    if (!mounted_) why_not_ = "bindfs could not mount: " + result.standard_error;
  }
  ~BindMount() {
    if (mounted_) ::umount2(point_.path().c_str(), MNT_DETACH);
  }
  BindMount(const BindMount&) = delete;
  BindMount& operator=(const BindMount&) = delete;

  const std::string& why_not() const { return why_not_; }
  const TempDirectory& dir() const { return point_; }

  // Whether the mount refuses RENAME_NOREPLACE, as the test needs.
  bool refuses_no_replace() const {
    point_.write("probe", "");
    const int fd = ::open(point_.path().c_str(), O_RDONLY | O_DIRECTORY);
    const int done = ::renameat2(fd, "probe", fd, "probe2", RENAME_NOREPLACE);
    const int error = errno;
    ::close(fd);
    std::filesystem::remove(point_.file(done == 0 ? "probe2" : "probe"));
    return done != 0 && error == EINVAL;
  }

 private:
  TempDirectory backing_;
  TempDirectory point_;
  bool mounted_ = false;
  std::string why_not_;
};

// A swap, a cycle of three, a chain, and a directory renamed with a name
// inside it: every kind of step, each through two calls here.
const Tree before = {{"a", "A"}, {"b", "B"}, {"c", "C"},     {"d", "D"},       {"e", "E"},
                     {"f", "F"}, {"g", "G"}, {"album/", ""}, {"album/p", "P"}, {"keep", "K"}};

const std::vector<std::string> list_lines = {
    "ren a b",
    "ren b a",  // swap
    "ren c d",
    "ren d e",
    "ren e c",  // cycle
    "ren f g2",
    "ren g f",                                        // chain
    "ren \"{root}\\album\\p\" \"{root}\\album\\q\"",  // a name inside, then
    "ren album fotos"};                               // its directory

// The tree as the test sees it, without the lists and the runner's own side files.
Tree files_of(const TempDirectory& dir) {
  Tree tree = without_lists(dir.contents());
  std::erase_if(tree, [](const auto& entry) { return entry.first.starts_with(".veltmora-cmd-"); });
  return tree;
}

void reset(const TempDirectory& dir) {
  for (const std::string& name : dir.names()) std::filesystem::remove_all(dir.file(name));
  for (const auto& [path, bytes] : before)
    if (path.ends_with('/'))
      dir.add({path});
    else
      dir.write(path, bytes);
  std::string list;
  for (std::string line : list_lines) {
    for (std::size_t at = line.find("{root}"); at != std::string::npos; at = line.find("{root}"))
      line.replace(at, 6, dir.dos_root());
    list += line + "\r\n";
  }
  dir.write("veltmora.aus", list);
}

// veltmora-cmd under strace, killed as it enters the `when`th call of `call`.
ChildResult killed_at(const TempDirectory& dir, const std::string& call, int when,
                      const std::string& list) {
  ChildRun run;
  run.directory = dir.path();
  // A sanitized build's leak check cannot run under ptrace.
  run.environment = {"ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"};
  run.arguments = {"-qq",
                   "-o",
                   "/dev/null",
                   "-e",
                   "inject=" + call + ":signal=KILL:when=" + std::to_string(when),
                   VELTMORA_CMD_PATH,
                   list};
  return run_child("/usr/bin/strace", run);
}

const std::vector<std::string> calls = {"linkat",   "link",      "unlinkat", "unlink",
                                        "renameat", "renameat2", "mkdirat",  "mkdir"};

TEST(FallbackKill, EveryStateACutRunOrUndoLeavesIsTakenBack) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting bindfs here needs root";
  if (!is_program("/usr/bin/strace")) GTEST_SKIP() << "strace is not installed";
  const BindMount mount;
  if (!mount.why_not().empty()) GTEST_SKIP() << mount.why_not();
  if (!mount.refuses_no_replace()) GTEST_SKIP() << "this bindfs takes RENAME_NOREPLACE";
  const TempDirectory& dir = mount.dir();

  int states = 0;
  for (const std::string& call : calls) {
    // The run killed at each of its calls, then undone.
    for (int when = 1;; ++when) {
      reset(dir);
      const ChildResult run = killed_at(dir, call, when, "veltmora.aus");
      if (run.exit_status != 128 + SIGKILL) {
        EXPECT_EQ(run.exit_status, 0) << call << " " << when << run.standard_error;
        break;
      }
      ++states;
      if (dir.exists("veltmora.und")) {
        const RunResult undo = run_interpreter(dir.path(), {"veltmora.und"});
        EXPECT_EQ(undo.exit_code, 0) << call << " " << when << undo.err;
      }
      EXPECT_EQ(files_of(dir), before) << "run killed at " << call << " " << when;
    }
    // A whole run, then its undo killed at each of its calls, then undone again.
    for (int when = 1;; ++when) {
      reset(dir);
      ASSERT_EQ(run_interpreter(dir.path(), {"veltmora.aus"}).exit_code, 0);
      const ChildResult undo = killed_at(dir, call, when, "veltmora.und");
      if (undo.exit_status != 128 + SIGKILL) {
        EXPECT_EQ(undo.exit_status, 0) << call << " " << when << undo.standard_error;
        break;
      }
      ++states;
      const RunResult again = run_interpreter(dir.path(), {"veltmora.und"});
      EXPECT_EQ(again.exit_code, 0) << call << " " << when << again.err;
      EXPECT_EQ(files_of(dir), before) << "undo killed at " << call << " " << when;
    }
  }
  std::printf("%d kill states tried on bindfs\n", states);
  EXPECT_GT(states, 20);
}

// A run killed before its undo list had its name leaves the side file; the
// next run in that directory removes it.
TEST(FallbackKill, TheNextRunRemovesTheSideFileOfAKilledOne) {
  if (!is_program("/usr/bin/strace")) GTEST_SKIP() << "strace is not installed";
  TempDirectory dir;
  reset(dir);
  const ChildResult run = killed_at(dir, "link", 1, "veltmora.aus");
  ASSERT_EQ(run.exit_status, 128 + SIGKILL);
  ASSERT_FALSE(dir.exists("veltmora.und"));
  std::size_t side_files = 0;
  for (const std::string& name : dir.names()) side_files += name.starts_with(".veltmora-cmd-");
  ASSERT_EQ(side_files, 1u);
  EXPECT_EQ(run_interpreter(dir.path(), {"veltmora.aus"}).exit_code, 0);
  for (const std::string& name : dir.names()) EXPECT_FALSE(name.starts_with(".veltmora-cmd-"));
}

}  // namespace
}  // namespace veltmora::cmd
