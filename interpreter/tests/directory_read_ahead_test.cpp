// The directory read ahead is only ever a head start: whether the thread read
// the directory the check opens, another one, or nothing because it failed,
// the check comes to the same plan and the same problems as without it.
#include "directory_read_ahead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "list_file.h"
#include "rename_plan.h"
#include "tests/support/temp_directory.h"

namespace veltmora::cmd {
namespace {

using namespace test_support;

struct Outcome {
  std::vector<std::string> steps;
  std::vector<std::string> problems;

  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& outcome, std::ostream* os) {
  for (const std::string& step : outcome.steps) *os << step << "; ";
  for (const std::string& problem : outcome.problems) *os << problem << "; ";
}

Outcome outcome_of(const RenamePlan& plan) {
  Outcome outcome;
  for (const PlanStep& step : plan.steps)
    outcome.steps.push_back(std::string(step.from) + " -> " + std::string(step.to));
  for (const ListProblem& problem : plan.problems)
    outcome.problems.push_back(std::to_string(problem.line) + ": " + problem.message);
  return outcome;
}

enum class Ahead { same_directory, other_directory, missing_directory };

struct AheadCase {
  Ahead ahead;
  bool check_missing = false;  // the check's own directory is not there
};

class ReadAheadTest : public ::testing::TestWithParam<AheadCase> {};

TEST_P(ReadAheadTest, TheCheckComesToTheSameOutcome) {
  const AheadCase& c = GetParam();
  TempDirectory dir;
  TempDirectory other;
  dir.add({"a", "b", "c", "sub/"});
  other.add({"a", "x"});
  const std::string cwd = c.check_missing ? dir.file("gone") : dir.path();
  const std::string list_text = "ren a b\r\nren b c\r\nren c a\r\nren sub d\r\nren q r\r\n";

  const Outcome without = outcome_of(check_rename_plan(read_rename_list(list_text), cwd));

  const std::string ahead_cwd = c.ahead == Ahead::same_directory    ? cwd
                                : c.ahead == Ahead::other_directory ? other.path()
                                                                    : other.file("gone");
  DirectoryReadAhead ahead;
  const RenameList list =
      read_rename_list(list_text, [&](std::string_view source, std::size_t most) {
        EXPECT_EQ(source, "a");
        ahead.start(source, ahead_cwd, most);
      });
  EXPECT_TRUE(ahead.started());
  EXPECT_EQ(outcome_of(check_rename_plan(list, cwd, &ahead)), without);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"a", "b", "c", "sub"}));
}

INSTANTIATE_TEST_SUITE_P(AnyHeadStart, ReadAheadTest,
                         ::testing::Values(AheadCase{Ahead::same_directory},
                                           AheadCase{Ahead::other_directory},
                                           AheadCase{Ahead::missing_directory},
                                           AheadCase{Ahead::same_directory, true},
                                           AheadCase{Ahead::other_directory, true}));

TEST(ReadAhead, NotStartedForAnUndoListOrAListWithNothingToDo) {
  bool told = false;
  const FirstRename first = [&](std::string_view, std::size_t) { told = true; };
  read_rename_list(std::string(undo_list_marker) + "\r\nrem Datei 1:2\r\nren \"C:\\a\" \"b\"\r\n",
                   first);
  read_rename_list("ren a a\r\nren b b\r\n", first);
  EXPECT_FALSE(told);
}

}  // namespace
}  // namespace veltmora::cmd
