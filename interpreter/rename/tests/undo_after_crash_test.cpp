// A long run cut off at several points: whatever part was done, the undo
// list gives every file its old name back, with its own bytes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>

#include "interpreter/tests/support/list_files.h"
#include "interpreter/tests/support/run_interpreter.h"
#include "tests/support/child_process.h"
#include "tests/support/held_still.h"
#include "tests/support/temp_directory.h"

namespace veltmora::cmd {
namespace {

using namespace test_support;

constexpr int file_count = 20000;
constexpr int swapped = 10000;  // the first ones swap in pairs, the rest move to new names

std::string numbered(char letter, int number) {
  char name[16];
  std::snprintf(name, sizeof name, "%c%05d", letter, number);
  return name;
}

bool exists(const TempDirectory& dir, const std::string& name) {
  struct stat info {};
  return ::lstat(dir.file(name).c_str(), &info) == 0;
}

// The bytes under `name` now; empty while the name is not there (its file parked under a temporary
// name).
std::string bytes_at(const TempDirectory& dir, const std::string& name) {
  char buffer[16];
  const int fd = ::open(dir.file(name).c_str(), O_RDONLY);
  if (fd < 0) return {};
  const ssize_t got = ::read(fd, buffer, sizeof buffer);
  ::close(fd);
  return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
}

// Blocks until `reached` holds, looking again after each batch of changes in
// the watched directories (or after the kernel's queue of them overflowed).
void wait_until(const std::vector<std::string>& directories, const std::function<bool()>& reached) {
  const int watch = ::inotify_init1(IN_CLOEXEC);
  if (watch < 0) throw std::runtime_error("inotify_init1 failed");
  for (const std::string& directory : directories)
    ::inotify_add_watch(watch, directory.c_str(), IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM);
  alignas(inotify_event) char events[1 << 16];
  while (!reached())
    if (::read(watch, events, sizeof events) < 0 && errno != EINTR) break;
  ::close(watch);
}

// 20,000 files and a list that swaps half of them in pairs (through
// temporary names) and gives the other half new names.
struct LongRun {
  TempDirectory dir;
  const TempDirectory& lists = dir;  // the lists stand where they rename

  LongRun() {
    for (int i = 0; i < file_count; ++i) {
      const std::string name = numbered('f', i);
      const int fd = ::open(dir.file(name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (fd < 0 || ::write(fd, name.data(), name.size()) != static_cast<ssize_t>(name.size()))
        throw std::runtime_error("cannot make " + name);
      ::close(fd);
    }
    std::string list;
    for (int i = 0; i < file_count; ++i) {
      const std::string target =
          i < swapped ? numbered('f', i % 2 == 0 ? i + 1 : i - 1) : numbered('g', i);
      list += "ren \"" + numbered('f', i) + "\" \"" + target + "\"\r\n";
    }
    lists.write("veltmora.aus", list);
  }

  std::string list_path() const { return lists.file("veltmora.aus"); }
  std::string undo_path() const { return lists.file("veltmora.und"); }

  test_support::ChildRun child_run() const {
    test_support::ChildRun run;
    run.arguments = {list_path()};
    run.directory = dir.path();
    return run;
  }

  // The swaps come after the new names; until the first one is done, f00000 holds its own bytes.
  bool swaps_begun() const { return bytes_at(dir, "f00000") != "f00000"; }
};

struct CutPoint {
  std::string name;
  std::function<bool(const LongRun&)> reached;
};

void PrintTo(const CutPoint& c, std::ostream* os) { *os << c.name; }

class CutTest : public ::testing::TestWithParam<CutPoint> {};

TEST_P(CutTest, TheUndoListRestoresNamesAndContents) {
  LongRun run;
  const auto before = without_lists(run.dir.contents());
  {
    test_support::StartedChild child(VELTMORA_CMD_PATH, run.child_run());
    wait_until({run.dir.path()}, [&] { return GetParam().reached(run); });
    ::kill(child.pid(), SIGKILL);
    const int status = child.finish().exit_status;
    EXPECT_TRUE(status == 128 + SIGKILL || status == 0) << status;
  }
  const RunResult undo = run_interpreter(run.dir.path(), {run.undo_path()});
  EXPECT_EQ(undo.exit_code, 0) << undo.err;
  EXPECT_EQ(without_lists(run.dir.contents()), before);
}

INSTANTIATE_TEST_SUITE_P(
    KilledAt, CutTest,
    ::testing::Values(
        CutPoint{"the undo list written",
                 [](const LongRun& run) { return exists(run.lists, "veltmora.und"); }},
        CutPoint{"a hundred new names",
                 [](const LongRun& run) { return exists(run.dir, numbered('g', swapped + 100)); }},
        CutPoint{"every new name",
                 [](const LongRun& run) { return exists(run.dir, numbered('g', file_count - 1)); }},
        CutPoint{"the swaps begun", [](const LongRun& run) { return run.swaps_begun(); }},
        CutPoint{"half the swaps",
                 [](const LongRun& run) { return bytes_at(run.dir, "f05000") != "f05000"; }}),
    [](const auto& param_info) {
      std::string name;
      for (const char c : param_info.param.name) name += c == ' ' ? '_' : c;
      return name;
    });

// A stop signal is taken between two renames: the run ends with 130 and an
// undo list that is right for the point it reached.
class StopSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(StopSignalTest, EndsBetweenTwoRenamesWithAValidUndoList) {
  const int signal_number = GetParam();
  {
    LongRun run;
    const auto before = without_lists(run.dir.contents());
    test_support::StartedChild child(VELTMORA_CMD_PATH, run.child_run());
    wait_until({run.dir.path()}, [&] { return exists(run.dir, numbered('g', swapped + 100)); });
    {
      const test_support::HeldStill held(child.pid());  // so the test knows where it stands
      if (!held.stopped() || run.swaps_begun())
        GTEST_SKIP() << "the run got past the point before it could be held";
      ::kill(child.pid(), signal_number);
    }
    const auto result = child.finish();
    EXPECT_EQ(result.exit_status, 130) << signal_number << result.standard_error;
    EXPECT_NE(result.standard_error.find("Unterbrochen"), std::string::npos);
    EXPECT_FALSE(run.swaps_begun()) << "it stopped at the next rename, not later";
    const RunResult undo = run_interpreter(run.dir.path(), {run.undo_path()});
    EXPECT_EQ(undo.exit_code, 0) << undo.err;
    EXPECT_EQ(without_lists(run.dir.contents()), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP));

}  // namespace
}  // namespace veltmora::cmd
