// A list carried out on a real terminal: a long run shows its progress on
// one line that the summary replaces, and names never act on the terminal.
#include <gtest/gtest.h>

#include "tests/support/temp_directory.h"
#include "tests/support/tmux_pane.h"

namespace veltmora::cmd {
namespace {

using namespace test_support;

TEST(RenameOnTerminal, ALongRunShowsOneLineOfProgressThenTheSummary) {
  if (!test_support::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  TempDirectory dir;
  const TempDirectory& lists = dir;  // the list stands where it renames
  std::string list;
  for (int i = 0; i < 3000; ++i) {
    std::string name(1, 'n');
    name += std::to_string(i);
    dir.write(name, name);
    list += "ren " + name + " m" + std::to_string(i) + "\r\n";
  }
  lists.write("veltmora.aus", list);
  test_support::TmuxPane pane(80, 25, dir.path());
  pane.run(std::string(VELTMORA_CMD_PATH) + " " + lists.file("veltmora.aus") + "; touch " +
           lists.file("ended"));
  ASSERT_TRUE(pane.wait_for_file(lists.file("ended"), 30000));
  ASSERT_TRUE(pane.wait_for_text("3000 Dateien umbenannt"));
  const std::vector<std::string> rows = pane.rows();
  EXPECT_EQ(rows_holding(rows, "3000 Dateien umbenannt"), 1);
  EXPECT_EQ(rows_holding(rows, " von 3000 Schritten"), 0) << "the summary took its place";
  EXPECT_EQ(rows_holding(rows, "Rückgängig-Liste: "), 1);
  EXPECT_TRUE(dir.exists("m2999"));
}

TEST(RenameOnTerminal, NamesWithControlBytesAreShownEscaped) {
  if (!test_support::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  TempDirectory dir;
  const TempDirectory& lists = dir;  // the list stands where it renames
  dir.write("a\x1B[2Jb", "x");
  lists.write("veltmora.aus", "ren \"a\x1B[2Jb\" \"c\x07\"\r\n");
  test_support::TmuxPane pane(80, 25, dir.path());
  pane.run("echo before; " + std::string(VELTMORA_CMD_PATH) + " --dry-run " +
           lists.file("veltmora.aus") + "; touch " + lists.file("ended"));
  ASSERT_TRUE(pane.wait_for_file(lists.file("ended")));
  ASSERT_TRUE(pane.wait_for_text("1 Datei würde umbenannt"));
  const std::vector<std::string> rows = pane.rows();
  EXPECT_EQ(rows_holding(rows, "\"a\\x1B[2Jb\" -> \"c\\x07\""), 1);
  EXPECT_EQ(rows_holding(rows, "before"), 2) << "the screen was not cleared";
}

}  // namespace
}  // namespace veltmora::cmd
