// A command list on a real terminal: Ctrl+C ends it with the terminal as it
// was, and a long list shows its progress on one line that the summary
// replaces.
#include <gtest/gtest.h>

#include "tests/support/report_text.h"
#include "tests/support/temp_directory.h"
#include "tests/support/tmux_pane.h"

namespace veltmora::cmd {
namespace {

using namespace test_support;

TEST(CommandsOnTerminal, CtrlCEndsTheRunAndLeavesTheTerminalAsItWas) {
  if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
  TempDirectory dir;
  // The first line takes the echo away, as a program cut short may leave it.
  dir.write("veltmora.aut",
            crlf({"stty -echo", "sh -c \"touch running; exec sleep 1000\"", "touch never"}));
  TmuxPane pane(80, 25, dir.path());
  pane.run("stty -a > before; " + std::string(VELTMORA_CMD_PATH) +
           " veltmora.aut; echo \"status $?\"; stty -a > after");
  ASSERT_TRUE(pane.wait_for_file(dir.file("running")));
  pane.send_keys("C-c");
  ASSERT_TRUE(pane.wait_for_file(dir.file("after")));
  EXPECT_TRUE(pane.wait_for_text("status 130")) << [&] {
    std::string shown;
    for (const std::string& row : pane.rows()) shown += row + '\n';
    return shown;
  }();
  EXPECT_EQ(rows_holding(pane.rows(), "veltmora-cmd: Unterbrochen"), 1);
  EXPECT_FALSE(dir.exists("never"));
  EXPECT_EQ(dir.read("after"), dir.read("before"));
}

TEST(CommandsOnTerminal, ALongListShowsOneLineOfProgressThenTheSummary) {
  if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
  TempDirectory dir;
  std::vector<std::string> lines(150, "true \"a b\"");
  lines[75] = "echo in the middle";
  dir.write("veltmora.aut", crlf(lines));
  TmuxPane pane(80, 25, dir.path());
  pane.run(std::string(VELTMORA_CMD_PATH) + " veltmora.aut; touch ended");
  ASSERT_TRUE(pane.wait_for_file(dir.file("ended")));
  ASSERT_TRUE(pane.wait_for_text("150 Befehle ausgeführt"));
  const std::vector<std::string> rows = pane.rows();
  EXPECT_EQ(rows_holding(rows, "150 Befehle ausgeführt"), 1);
  EXPECT_EQ(rows_holding(rows, " von 150 Befehlen"), 0) << "the summary took its place";
  EXPECT_EQ(rows_holding(rows, "in the middle"), 1);
  EXPECT_EQ(rows_holding(rows, "in the middle von"), 0) << "the program's line stands alone";
}

}  // namespace
}  // namespace veltmora::cmd
