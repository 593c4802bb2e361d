// The order of a listing: /o keys, name order, the directory's own order
// and the walk order of /s.
#include <dirent.h>
#include <gtest/gtest.h>

#include "interpreter/tests/support/expand.h"
#include "interpreter/tests/support/run_interpreter.h"
#include "tests/support/report_text.h"
#include "tests/support/temp_directory.h"

namespace veltmora::cmd {
namespace {

using namespace test_support;

// The entries get fixed offsets from this time, so that date order does not depend on how fast the
// test creates them.
constexpr long base_time = 1'700'000'000;

struct OrderCase {
  std::string switches;
  std::vector<std::string> expected;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.switches; }

// Six entries whose orders by name, size, date and extension all differ, so that sorting by the
// wrong key shows in the output.
class SortOrderTest : public ::testing::TestWithParam<OrderCase> {
 protected:
  void SetUp() override {
    dir.add({"adir/", "zdir/"});
    dir.write("small.txt", "1");
    dir.write("mid.doc", std::string(20, 'm'));
    dir.write("big", std::string(300, 'b'));
    // As long as mid.doc, 20 bytes, so that sorting by size has a tie to break.
    dir.write("same.txt", std::string(20, 's'));
    // The times are set once everything is written, since writing a file would replace its time.
    // No two are equal, which leaves /o:d a single right answer.
    dir.set_mtime("adir", base_time + 5);
    dir.set_mtime("small.txt", base_time + 10);
    dir.set_mtime("big", base_time + 20);
    dir.set_mtime("mid.doc", base_time + 30);
    dir.set_mtime("same.txt", base_time + 40);
    dir.set_mtime("zdir", base_time + 50);
  }
  TempDirectory dir;
};

TEST_P(SortOrderTest, SortsByKeys) {
  const RunResult run = run_command(dir.path(), "dir /b " + GetParam().switches);
  EXPECT_EQ(run.out, crlf(GetParam().expected));
  EXPECT_EQ(run.exit_code, 0) << run.err;
}

// Directories sort by size as the smallest entries. A minus turns round only the key it precedes:
// under /o:-s the tied mid.doc and same.txt stay in rising name order, and /o:-gn moves
// directories to the end with names still rising. By extension, names without one come first. /o
// alone means /o:gn, and a later /o replaces an earlier one, so /o:-s /o:n sorts by name only.
INSTANTIATE_TEST_SUITE_P(
    Keys, SortOrderTest,
    ::testing::Values(
        OrderCase{"/o:n", {"adir", "big", "mid.doc", "same.txt", "small.txt", "zdir"}},
        OrderCase{"/o:-n", {"zdir", "small.txt", "same.txt", "mid.doc", "big", "adir"}},
        OrderCase{"/o:s", {"adir", "zdir", "small.txt", "mid.doc", "same.txt", "big"}},
        OrderCase{"/o:-s", {"big", "mid.doc", "same.txt", "small.txt", "adir", "zdir"}},
        OrderCase{"/o:d", {"adir", "small.txt", "big", "mid.doc", "same.txt", "zdir"}},
        OrderCase{"/o:-d", {"zdir", "same.txt", "mid.doc", "big", "small.txt", "adir"}},
        OrderCase{"/o:e", {"adir", "big", "zdir", "mid.doc", "same.txt", "small.txt"}},
        OrderCase{"/o:gn", {"adir", "zdir", "big", "mid.doc", "same.txt", "small.txt"}},
        OrderCase{"/o", {"adir", "zdir", "big", "mid.doc", "same.txt", "small.txt"}},
        OrderCase{"/o:-gn", {"big", "mid.doc", "same.txt", "small.txt", "adir", "zdir"}},
        OrderCase{"/o:gs", {"adir", "zdir", "small.txt", "mid.doc", "same.txt", "big"}},
        OrderCase{"/OGN", {"adir", "zdir", "big", "mid.doc", "same.txt", "small.txt"}},
        OrderCase{"/o:-s /o:n", {"adir", "big", "mid.doc", "same.txt", "small.txt", "zdir"}}));

// A.TXT and a.txt are equal when folded, so the raw bytes decide: 41h comes before 61h. The bytes
// must compare as unsigned, or C3h would count as negative and sort before every ASCII letter.
TEST(NameOrder, FoldsToUpperCaseByteByByteAndBreaksTiesByRawBytes) {
  TempDirectory dir;
  dir.add({"b", "a_", "\xC3\x84", "ab", "a.txt", "B", "A.TXT"});
  const RunResult run = run_command(dir.path(), "dir /b /o:n");
  // '_' sorts after the letters because a-z are compared as A-Z.
  EXPECT_EQ(run.out, crlf({"A.TXT", "a.txt", "ab", "a_", "B", "b", "\xC3\x84"}));
}

TEST(NameOrder, WithoutOrderSwitchTheDirectoryOrderIsKept) {
  TempDirectory dir;
  std::vector<std::string> names;
  names.reserve(200);
  // 7919 and 1000 have no common factor, so the 200 numbers are distinct. They run 0, 919, 838,
  // 757 and so on, which keeps the order of creation apart from name order.
  for (int i = 0; i < 200; ++i) names.push_back(std::to_string(i * 7919 % 1000) + ".n");
  dir.add(names);
  std::vector<std::string> directory_order;
  // The directory's order is up to the file system, so it cannot be written down as a constant and
  // is read here. Nothing is added or removed between this reading and the command.
  DIR* d = ::opendir(dir.path().c_str());
  while (const dirent* entry = ::readdir(d))
    if (std::string_view(entry->d_name) != "." && std::string_view(entry->d_name) != "..")
      directory_order.emplace_back(entry->d_name);
  ::closedir(d);

  EXPECT_EQ(run_command(dir.path(), "dir /b").out, crlf(directory_order));
}

// A is finished with everything below it before the walk goes on to b, so A\deep\k comes before
// b\c. A directory's name appears among its parent's entries, well before its own contents.
TEST(WalkOrder, OwnEntriesInOrderThenSubdirectoriesInNameOrderDepthFirst) {
  TempDirectory dir;
  dir.add({"b/c", "A/z.txt", "A/deep/k", "a.txt"});
  EXPECT_EQ(run_command(dir.path(), "dir /s /b /o:n").out,
            crlf(expand(std::vector<std::string>{"{root}\\A", "{root}\\a.txt", "{root}\\b",
                                                 "{root}\\A\\deep", "{root}\\A\\z.txt",
                                                 "{root}\\A\\deep\\k", "{root}\\b\\c"},
                        dir.dos_root())));
  // A reversed order applies to each directory's entries; the walk still
  // goes into subdirectories in name order.
  EXPECT_EQ(run_command(dir.path(), "dir /s /b /o:-n").out,
            crlf(expand(std::vector<std::string>{"{root}\\b", "{root}\\a.txt", "{root}\\A",
                                                 "{root}\\A\\z.txt", "{root}\\A\\deep",
                                                 "{root}\\A\\deep\\k", "{root}\\b\\c"},
                        dir.dos_root())));
}

}  // namespace
}  // namespace veltmora::cmd
