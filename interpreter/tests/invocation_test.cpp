// How the interpreter is called: /C and the command text.
#include <gtest/gtest.h>

#include "interpreter/tests/support/run_interpreter.h"
#include "tests/support/temp_directory.h"

namespace veltmora::cmd {
namespace {

using namespace test_support;

TEST(Invocation, TakesTheCommandAfterSlashC) {
  TempDirectory dir;
  dir.add({"a.txt", "b.doc"});
  const std::vector<std::vector<std::string>> ways = {
      {"/C", "dir *.txt /b"},
      {"/c", "dir *.txt /b"},
      {"/C", "dir", "*.txt", "/b"},  // split into words: joined with single blanks
      {"/C dir *.txt /b"},
  };
  for (const auto& arguments : ways) {
    const RunResult run = run_interpreter(dir.path(), arguments);
    EXPECT_EQ(run.out, "a.txt\r\n") << arguments.size() << " arguments, first " << arguments[0];
    EXPECT_EQ(run.exit_code, 0);
  }
}

TEST(Invocation, RefusesAnythingElse) {
  TempDirectory dir;
  const std::vector<std::vector<std::string>> ways = {{},        {"dir", "*.txt"}, {"/K", "dir"},
                                                      {"/Cdir"}, {"/C"},           {"/C", ""}};
  for (const auto& arguments : ways) {
    const RunResult run = run_interpreter(dir.path(), arguments);
    EXPECT_EQ(run.exit_code, 2) << arguments.size();
    EXPECT_TRUE(run.err.starts_with("veltmora-cmd: ")) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace veltmora::cmd
