// Commands that are refused: nothing runs, nothing is written.
#include <gtest/gtest.h>

#include "run_interpreter.h"
#include "temp_tree.h"

namespace veltmora::cmd::testing {
namespace {

class RefusalTest : public ::testing::TestWithParam<std::string> {};

// The commands that try to write name "pwned" as their file, so one that ran would add a name, and
// "del *.*" would take names away.
TEST_P(RefusalTest, RefusesWithAMessageAndChangesNothing) {
  TempTree dir;
  dir.add({"a.txt", "b.txt"});
  const std::vector<std::string> before = dir.names();
  const RunResult run = run_command(dir.root(), GetParam());
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(run.err.starts_with("veltmora-cmd: ")) << run.err;
  // The first line end has to be the last byte. With an empty err both sides would be npos and
  // equal, which is why the check for the prefix is needed too.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  EXPECT_EQ(dir.names(), before);
}

// These are other commands, pipes, chains, input redirection, switches or values that are not
// accepted, other drives and an arrow without a target. The last one hides '&' in quotes stuck to
// the command word.
INSTANTIATE_TEST_SUITE_P(Refused, RefusalTest,
                         ::testing::Values("del *.*", "echo pwned", "touch pwned",
                                           "copy a.txt pwned", "sh -c 'touch pwned'",
                                           "dir | tee pwned", "dir || touch pwned",
                                           "dir & touch pwned", "dir && touch pwned", "dir < a.txt",
                                           "dir /p", "dir /w", "dir /?", "dir /o:q", "dir /a:z",
                                           "dir /b:x", "dir D:\\", "dir x:*.*", "dir >",
                                           "dir\"&touch pwned\"x"));

}  // namespace
}  // namespace veltmora::cmd::testing
