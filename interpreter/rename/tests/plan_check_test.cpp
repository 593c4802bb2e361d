// The check's case-blind rule over a directory's names in a known order:
// the directory's own order never decides which spelling a name takes.
#include "interpreter/rename/plan_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltmora::cmd {
namespace {

struct Pick {
  std::vector<std::string> directory;  // in the directory's order
  std::string name;
  std::string taken;
};

class PlanCheckPick : public ::testing::TestWithParam<Pick> {};

TEST_P(PlanCheckPick, TakesTheExactThenTheLowerCaseThenTheFirstInByteOrder) {
  const Pick& pick = GetParam();
  DirectorySnapshot snapshot;
  for (const std::string& name : pick.directory)
    snapshot.add(name, 1, DirectorySnapshot::Type::other);
  snapshot.file_all(0);
  PlanCheck check(1);
  const std::uint32_t directory = check.add_directory({"/d", -1, {}}, std::move(snapshot));
  const std::uint32_t found =
      check.find_source(directory, pick.name, DirectorySnapshot::hash(pick.name));
  ASSERT_NE(found, no_index);
  EXPECT_EQ(check.snapshot(directory).spelling(found), pick.taken);
}

INSTANTIATE_TEST_SUITE_P(
    Twins, PlanCheckPick,
    ::testing::Values(
        Pick{{"reporT.TXT", "Report.TXT", "report.txt", "REPORT.txt"}, "Report.TXT", "Report.TXT"},
        Pick{{"reporT.TXT", "Report.TXT", "report.txt", "REPORT.txt"}, "REPORT.TXT", "report.txt"},
        Pick{{"reporT.TXT", "Report.TXT", "RePort.txt", "REPORT.txt"}, "rEPORT.TXT", "REPORT.txt"},
        Pick{{"b", "B"}, "b", "b"}));

}  // namespace
}  // namespace veltmora::cmd
