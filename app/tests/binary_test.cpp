// The real program, run as a user runs it: in a script with its output in a
// file, and in a terminal of fixed size.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/support/child_process.h"
#include "tests/support/report_text.h"
#include "tests/support/temp_directory.h"
#include "tests/support/tmux_pane.h"

namespace {

using test_support::TempDirectory;
using test_support::TmuxPane;

const std::string banner_and_summary =
    test_support::banner +
    "Dateien: 0 \r\n"
    "Ausgaben stehen in der Datei VELTMORA.AUS und VELTMORA.AUT\r\n";

TEST(Binary, RedirectedOutputGetsBannerAndSummaryByteForByte) {
  TempDirectory directory;
  // An empty listing, as the interpreter writes when nothing matches.
  directory.write("veltmora.out", "");
  test_support::ChildRun run;
  run.arguments = {"*.txt"};
  run.directory = directory.path();
  test_support::ChildResult result = test_support::run_child(VELTMORA_BINARY, run);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.standard_output, banner_and_summary);
}

// The interpreter shares the run's standard output: its text stands between
// the banner and the summary, as each was written.
TEST(Binary, RedirectedOutputKeepsTheInterpretersTextInItsPlace) {
  TempDirectory directory;
  directory.write("interpreter", "#!/bin/sh\nprintf 'from the interpreter\\n'\n: > veltmora.out\n");
  ::chmod(directory.file("interpreter").c_str(), 0755);
  test_support::ChildRun run;
  run.arguments = {"*.txt"};
  run.directory = directory.path();
  run.environment = {"COMSPEC=" + directory.file("interpreter")};
  test_support::ChildResult result = test_support::run_child(VELTMORA_BINARY, run);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.standard_output, test_support::banner + "from the interpreter\n" +
                                        banner_and_summary.substr(test_support::banner.size()));
}

class BinaryInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    directory_.write("veltmora.out", "");
  }

  // Runs the program in the pane with the terminal's modes recorded before
  // and after, and waits for it to end. The interpreter takes the prepared
  // empty listing for its own and writes nothing to the terminal.
  void run_program(TmuxPane& pane) {
    pane.run("stty -g > before; COMSPEC=" VELTMORA_KEEP_LISTING " " + std::string(VELTMORA_BINARY) +
             " '*.txt'; stty -g > after; touch ended");
    ASSERT_TRUE(pane.wait_for_file(directory_.file("ended")));
    ASSERT_TRUE(pane.wait_for_prompt());
  }

  TempDirectory directory_;
};

TEST_F(BinaryInTerminal, ShowsBannerFromRowOneAndGivesTheTerminalBack) {
  TmuxPane pane(80, 25, directory_.path());
  run_program(pane);
  std::vector<std::string> rows = pane.rows();
  ASSERT_GE(rows.size(), 7u);
  EXPECT_EQ(rows[0], "VELTMORA - Rename Liste erzeugen.");
  EXPECT_EQ(rows[1], "Linux, Version 1.2 vom 14.06.2006");
  EXPECT_EQ(rows[2], "Siehe auch https://veltmora.example.org/");
  EXPECT_EQ(rows[3], "");
  EXPECT_EQ(rows[4], "Dateien: 0");
  EXPECT_EQ(rows[5], "Ausgaben stehen in der Datei VELTMORA.AUS und VELTMORA.AUT");
  // The shell's prompt comes back on row 7, where the program left its cursor.
  EXPECT_EQ(rows[6], "$");
  EXPECT_EQ(directory_.read("before"), directory_.read("after"));

  pane.run("echo typed after the run; touch typed");
  ASSERT_TRUE(pane.wait_for_file(directory_.file("typed")));
  rows = pane.rows();
  EXPECT_EQ(rows[6], "$ echo typed after the run; touch typed");
  EXPECT_EQ(rows[7], "typed after the run");
}

TEST_F(BinaryInTerminal, AnotherSizeStillStartsFromABlankScreen) {
  for (auto [columns, rows] : {std::pair{100, 30}, std::pair{80, 24}}) {
    TmuxPane pane(columns, rows, directory_.path());
    pane.run("seq 1000 1040");
    ASSERT_TRUE(pane.wait_for_text("1040"));
    std::remove(directory_.file("ended").c_str());
    run_program(pane);
    std::vector<std::string> shown = pane.rows();
    EXPECT_EQ(shown[0], "VELTMORA - Rename Liste erzeugen.") << columns;
    EXPECT_EQ(shown[4], "Dateien: 0") << columns;
    for (size_t r = 7; r < shown.size(); ++r) EXPECT_EQ(shown[r], "") << columns << " row " << r;
    EXPECT_EQ(pane.cursor_row(), 6) << columns;
    EXPECT_EQ(directory_.read("before"), directory_.read("after"));
  }
}

}  // namespace
