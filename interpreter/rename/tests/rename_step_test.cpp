// The steps after the check, called directly: what changed on disk between
// the check and a step's turn is never overwritten and never mistaken for
// the file that was checked.
#include "interpreter/rename/rename_step.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "interpreter/rename/rename_plan.h"
#include "interpreter/rename/rename_run.h"
#include "tests/support/temp_directory.h"

namespace veltmora::cmd {
namespace {

using namespace test_support;

using Tree = std::map<std::string, std::string>;

RenameList list_of(const std::vector<std::pair<std::string, std::string>>& renames) {
  RenameList list;
  std::size_t line = 0;
  for (const auto& [source, target] : renames) list.renames.push_back({++line, source, target});
  return list;
}

// A tree, a list that passes the check, a change made between the check and
// the steps, and what the steps then leave.
struct ChangeCase {
  // Used unchanged as the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  Tree before;
  std::vector<std::pair<std::string, std::string>> renames;
  // As a plain function pointer it takes only lambdas without captures. It returns void, which the
  // ASSERT macros need.
  void (*change)(TempDirectory& dir);
  // 1 when nothing was renamed, 2 when the run stopped after a rename was done.
  int status;
  Tree after;
};

class RenameStepAfterAChange : public ::testing::TestWithParam<ChangeCase> {};

// The change has to fall between check_rename_plan and carry_out_plan, or the check itself would
// meet it. The list's path lies in a second directory, so dir holds only the case's files and is
// compared unfiltered.
TEST_P(RenameStepAfterAChange, NeverOverwritesOrRenamesWhatChanged) {
  const ChangeCase& c = GetParam();
  TempDirectory dir;
  TempDirectory lists;
  for (const auto& [name, contents] : c.before) dir.write(name, contents);
  const ListTree tree = ListTree::open(dir.path()).value();
  const RenamePlan plan = check_rename_plan(list_of(c.renames), tree);
  ASSERT_TRUE(plan.problems.empty());
  c.change(dir);
  // An ASSERT that fails inside the change leaves only that function, so the test has to ask and
  // stop here.
  if (HasFatalFailure()) return;

  EXPECT_EQ(carry_out_plan(plan, tree, {false, lists.file("veltmora.aus")}), c.status);
  EXPECT_EQ(dir.contents(), c.after);
}

// Renames already done are kept: in the first case a has become b by the time d is found taken, so
// c stays and the status is 2. In the second the only step fails, which gives 1. In the third x
// becomes y, then a proves to be another file than the one checked, and both it and the file now
// called old are left alone.
INSTANTIATE_TEST_SUITE_P(
    Changes, RenameStepAfterAChange,
    ::testing::Values(ChangeCase{"AFileMadeAtATargetAfterTheCheckIsNotOverwritten",
                                 {{"a", "A"}, {"c", "C"}},
                                 {{"a", "b"}, {"c", "d"}},
                                 [](TempDirectory& dir) { dir.write("d", "appeared"); },
                                 2,
                                 {{"b", "A"}, {"c", "C"}, {"d", "appeared"}}},
                      ChangeCase{"NothingDoneWhenTheFirstStepMeetsANewFile",
                                 {{"a", "A"}},
                                 {{"a", "b"}},
                                 [](TempDirectory& dir) { dir.write("b", "appeared"); },
                                 1,
                                 {{"a", "A"}, {"b", "appeared"}}},
                      ChangeCase{
                          "AFileReplacedAfterTheCheckIsNotRenamed",
                          {{"a", "A"}, {"x", "X"}},
                          {{"x", "y"}, {"a", "b"}},
                          [](TempDirectory& dir) {
                            // Moved aside rather than removed, so that its inode
                            // number cannot come back.
                            ASSERT_EQ(::rename(dir.file("a").c_str(), dir.file("old").c_str()), 0);
                            dir.write("other", "new");
                            ASSERT_EQ(::rename(dir.file("other").c_str(), dir.file("a").c_str()),
                                      0);
                          },
                          2,
                          {{"a", "new"}, {"old", "A"}, {"y", "X"}}}),
    [](const ::testing::TestParamInfo<ChangeCase>& param_info) {
      return std::string(param_info.param.name);
    });

TEST(RenameStep, TheFallbackNeverReplacesAFileOrADirectory) {
  TempDirectory dir;
  dir.write("file", "F");
  dir.write("taken", "T");
  dir.write("dir/inner", "I");
  dir.write("full/kept", "K");
  const int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  // The result is the error number itself, 0 for success. A plain rename would replace taken
  // silently in the first call; here all three must give EEXIST, whatever the kinds of source and
  // target.
  EXPECT_EQ(rename_without_replacing(fd, "file", "taken", false), EEXIST);
  EXPECT_EQ(rename_without_replacing(fd, "dir", "full", true), EEXIST);
  EXPECT_EQ(rename_without_replacing(fd, "dir", "taken", true), EEXIST);
  EXPECT_EQ(dir.contents(), (Tree{{"file", "F"},
                                  {"taken", "T"},
                                  {"dir/", ""},
                                  {"dir/inner", "I"},
                                  {"full/", ""},
                                  {"full/kept", "K"}}));
  // The same sources go through to free names, so the refusals above came from the targets alone.
  EXPECT_EQ(rename_without_replacing(fd, "file", "moved", false), 0);
  EXPECT_EQ(rename_without_replacing(fd, "dir", "moved dir", true), 0);
  ::close(fd);
  EXPECT_EQ(dir.contents(), (Tree{{"moved", "F"},
                                  {"taken", "T"},
                                  {"moved dir/", ""},
                                  {"moved dir/inner", "I"},
                                  {"full/", ""},
                                  {"full/kept", "K"}}));
}

// The identity of a serves all four calls. The one that succeeds comes last, as it takes the name
// a away.
TEST(RenameStep, ChecksTheFileBeforeEachStep) {
  TempDirectory dir;
  dir.write("a", "A");
  dir.write("b", "B");
  struct stat info {};
  ASSERT_EQ(::stat(dir.file("a").c_str(), &info), 0);
  const FileIdentity a{info.st_dev, info.st_ino};
  const int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  // b exists but is another inode than a; two calls later b is refused as a target although the
  // source is the right file.
  EXPECT_EQ(rename_step(fd, "b", "c", a).outcome, StepOutcome::other_file);
  EXPECT_EQ(rename_step(fd, "gone", "c", a).outcome, StepOutcome::not_there);
  EXPECT_EQ(rename_step(fd, "a", "b", a).outcome, StepOutcome::target_taken);
  EXPECT_EQ(rename_step(fd, "a", "c", a).outcome, StepOutcome::done);
  ::close(fd);
  EXPECT_EQ(dir.contents(), (Tree{{"b", "B"}, {"c", "A"}}));
}

}  // namespace
}  // namespace veltmora::cmd
