// The /a switch and the Linux meaning of the DOS attributes: hidden is a
// leading dot, read-only is no write bit, system is neither file nor directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "interpreter/tests/support/expand.h"
#include "interpreter/tests/support/run_interpreter.h"
#include "tests/support/report_text.h"
#include "tests/support/temp_directory.h"

namespace veltmora::cmd {
namespace {

using namespace test_support;

struct AttributeCase {
  std::string command;
  std::vector<std::string> expected;
};

void PrintTo(const AttributeCase& c, std::ostream* os) { *os << c.command; }

class AttributeTest : public ::testing::TestWithParam<AttributeCase> {
 protected:
  void SetUp() override {
    dir.add({"plain", "ro", "d/inside"});
    ASSERT_EQ(::chmod(dir.file("ro").c_str(), 0444), 0);
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("nowhere", dir.file("dangling").c_str()), 0);
    ASSERT_EQ(::symlink("plain", dir.file("link").c_str()), 0);
    ASSERT_EQ(::symlink("d", dir.file("dlink").c_str()), 0);
  }
  TempDirectory dir;
};

TEST_P(AttributeTest, SelectsEntries) {
  const RunResult run = run_command(dir.path(), expand(GetParam().command, dir.dos_root()));
  EXPECT_EQ(run.out, crlf(expand(GetParam().expected, dir.dos_root())));
}

INSTANTIATE_TEST_SUITE_P(
    Attributes, AttributeTest,
    ::testing::Values(
        // Without /a the fifo and the dangling link (system entries) stay out.
        AttributeCase{"dir /b /o:n", {"d", "dlink", "link", "plain", "ro"}},
        AttributeCase{"dir /a /b /o:n", {"d", "dangling", "dlink", "fifo", "link", "plain", "ro"}},
        AttributeCase{"dir /a:r /b /o:n", {"ro"}},
        AttributeCase{"dir /a:-r-s /b /o:n", {"d", "dlink", "link", "plain"}},
        AttributeCase{"dir /a:s /b /o:n", {"dangling", "fifo"}},
        AttributeCase{"dir /a:d /b /o:n", {"d", "dlink"}},
        AttributeCase{"dir /a:a /b /o:n", {"link", "plain", "ro"}},
        AttributeCase{"dir /a:-a /b /o:n", {"d", "dangling", "dlink", "fifo"}},
        AttributeCase{"dir /a:ar /b /o:n", {"ro"}},
        // A link to a directory is listed as one but never walked into.
        AttributeCase{"dir /s /b /o:n",
                      {"{root}\\d", "{root}\\dlink", "{root}\\link", "{root}\\plain", "{root}\\ro",
                       "{root}\\d\\inside"}}));

}  // namespace
}  // namespace veltmora::cmd
