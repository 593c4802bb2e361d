// `veltmora-cmd --edit` in a real terminal, with a script for the editor:
// each round it saves what it was given and puts the next prepared list in
// its place, as a user's edit would.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_directory.h"
#include "tests/support/tmux_pane.h"

namespace veltmora::cmd {
namespace {

using test_support::TempDirectory;
using test_support::TmuxPane;

const std::string untouched = "ren \"a.jpg\" \"a.jpg\"\r\nren \"b.jpg\" \"b.jpg\"\r\n";
const std::string renaming = "ren \"a.jpg\" \"a.jpg\"\r\nren \"b.jpg\" \"c.jpg\"\r\n";
const std::string conflicting = "ren \"a.jpg\" \"a.jpg\"\r\nren \"b.jpg\" \"a.jpg\"\r\n";

// The list and the files to rename are in `dir_`. The scripts, their saved copies and the status
// file are in `tools_`, so that they never lie among the files being renamed.
class EditFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    dir_.write("a.jpg", "A");
    dir_.write("b.jpg", "B");
    dir_.write("veltmora.aus", untouched);
  }

  // Round N of the editor saves the list it was given as seenN and writes
  // editN in its place; without an editN it leaves the list alone.
  void prepare_edits(const std::vector<std::string>& edits) {
    // Numbered from 1, because the script's first round counts from a missing "rounds" file, taken
    // as 0, to 1.
    for (std::size_t i = 0; i < edits.size(); ++i)
      tools_.write("edit" + std::to_string(i + 1), edits[i]);
    // The copy is made under a .new name and then moved, so a test that waits for seenN finds it
    // whole. editN is looked for only when round N runs, so a test may write it while a question
    // is open. Without the last line, a round that has no editN would end with the status of the
    // failed test, and the flow would give up on the editor.
    tools_.write("editor",
                 "#!/bin/sh\n"
                 "n=$(($(cat '" +
                     tools_.file("rounds") +
                     "' 2>/dev/null || echo 0) + 1))\n"
                     "echo $n > '" +
                     tools_.file("rounds") +
                     "'\n"
                     "cp \"$1\" '" +
                     tools_.file("seen") +
                     "'$n.new\n"
                     "mv '" +
                     tools_.file("seen") + "'$n.new '" + tools_.file("seen") +
                     "'$n\n"
                     "[ -f '" +
                     tools_.file("edit") + "'$n ] && cp '" + tools_.file("edit") +
                     "'$n \"$1\"\n"
                     "exit 0\n");
    ::chmod(tools_.file("editor").c_str(), 0755);
  }

  // Starts the flow in the pane; its exit status lands in the file "status",
  // whole when it appears.
  void start(TmuxPane& pane, const std::string& environment = "") {
    pane.run("EDITOR=" + tools_.file("editor") + " " + environment + " " + VELTMORA_CMD_PATH +
             " --edit veltmora.aus; echo $? > " + tools_.file("status.new") + "; mv " +
             tools_.file("status.new") + " " + tools_.file("status"));
  }

  std::string status(TmuxPane& pane) {
    EXPECT_TRUE(pane.wait_for_file(tools_.file("status")));
    // echo ends the number with a newline, which is removed so that tests can compare with plain
    // "0", "1" or "130".
    std::string text = tools_.read("status");
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }

  TempDirectory dir_;
  TempDirectory tools_;
};

struct AnswerCase {
  const char* name;
  std::vector<std::string> keys;  // typed at the question, each followed by Enter
  bool renamed;
  const char* status;
};

// EditFlow is already a gtest Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class EditFlowAnswer : public EditFlow, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(EditFlowAnswer, RenamesOnlyOnAYes) {
  prepare_edits({renaming});
  TmuxPane pane(80, 24, dir_.path());
  start(pane);
  ASSERT_TRUE(pane.wait_for_text("Umbenennen? (J/N)"));
  EXPECT_TRUE(pane.wait_for_text("\"b.jpg\" -> \"c.jpg\""));
  for (const std::string& key : GetParam().keys) {
    // Ctrl-D on an empty line is end of input by itself. An Enter after it could reach the shell
    // once the flow has ended.
    if (key == "C-d") {
      pane.send_keys("C-d");
      continue;
    }
    pane.send_keys(key);
    pane.send_keys("Enter");
  }
  // Waiting for the status comes first: the flow has ended by then, so the checks on the files
  // below cannot run too early.
  EXPECT_EQ(status(pane), GetParam().status);
  EXPECT_EQ(dir_.exists("c.jpg"), GetParam().renamed);
  EXPECT_EQ(dir_.exists("b.jpg"), !GetParam().renamed);
  EXPECT_EQ(dir_.exists("veltmora.und"), GetParam().renamed) << "the undo list comes first";
  EXPECT_EQ(dir_.read("veltmora.aus"), renaming) << "the edit stays in the list";
}

// "vielleicht" is neither yes nor no, so the question waits for the "ja" that follows and the
// rename still happens. End of input counts as a no with status 1, unlike Ctrl-C, which gives 130.
INSTANTIATE_TEST_SUITE_P(
    Answers, EditFlowAnswer,
    ::testing::Values(AnswerCase{"j", {"j"}, true, "0"}, AnswerCase{"JA", {"JA"}, true, "0"},
                      AnswerCase{"n", {"n"}, false, "1"}, AnswerCase{"Nein", {"Nein"}, false, "1"},
                      AnswerCase{"other_then_ja", {"vielleicht", "ja"}, true, "0"},
                      AnswerCase{"end_of_input", {"C-d"}, false, "1"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(EditFlow, AConflictBringsTheEditorBackWithTheEditAndTheProblemAboveItsLine) {
  // Only round one has an edit. Round two leaves the list alone, meets the same conflict and asks
  // again, which is the question that the "n" at the end answers.
  prepare_edits({conflicting});
  TmuxPane pane(80, 24, dir_.path());
  start(pane);
  ASSERT_TRUE(pane.wait_for_text("Liste erneut bearbeiten? (J/N)"));
  EXPECT_TRUE(pane.wait_for_text("Zeile 2: "));
  EXPECT_FALSE(dir_.exists("veltmora.und")) << "nothing moved";
  // The second round is given the list as the first left it, with the problem above its line.
  pane.send_keys("j");
  pane.send_keys("Enter");
  ASSERT_TRUE(pane.wait_for_file(tools_.file("seen2")));
  const std::string seen = tools_.read("seen2");
  EXPECT_NE(seen.find("ren \"b.jpg\" \"a.jpg\"\r\n"), std::string::npos) << seen;
  const std::size_t problem = seen.find("rem veltmora-cmd: ");
  ASSERT_NE(problem, std::string::npos) << seen;
  EXPECT_LT(seen.find("ren \"a.jpg\" \"a.jpg\"\r\n"), problem);
  // The first line ending after the problem's start, plus its two characters, is where the next
  // line begins. That must be the b.jpg line, so exactly one problem line stands above it.
  EXPECT_EQ(seen.find("ren \"b.jpg\" \"a.jpg\""), seen.find("\r\n", problem) + 2)
      << "the problem stands just above its line";
  // The first round's question may still be on the screen, so waiting for its text would not show
  // that the second one has come.
  pane.send_keys("n");
  pane.send_keys("Enter");
  EXPECT_EQ(status(pane), "1");
}

TEST_F(EditFlow, TheMendedListRunsAndKeepsNoProblemLines) {
  // The editor's second round writes the mended list after the problem lines it was shown.
  prepare_edits({conflicting});
  TmuxPane pane(80, 24, dir_.path());
  start(pane);
  ASSERT_TRUE(pane.wait_for_text("Liste erneut bearbeiten? (J/N)"));
  // The text after the prefix differs from any real problem, which shows that the prefix alone
  // marks a line for removal. Without that line, this list is byte for byte `renaming`.
  tools_.write("edit2",
               "ren \"a.jpg\" \"a.jpg\"\r\nrem veltmora-cmd: left by the last round\r\n"
               "ren \"b.jpg\" \"c.jpg\"\r\n");
  pane.send_keys("j");
  pane.send_keys("Enter");
  ASSERT_TRUE(pane.wait_for_text("Umbenennen? (J/N)"));
  EXPECT_EQ(dir_.read("veltmora.aus"), renaming) << "the problem lines are gone";
  pane.send_keys("j");
  pane.send_keys("Enter");
  EXPECT_EQ(status(pane), "0");
  EXPECT_TRUE(dir_.exists("c.jpg"));
}

TEST_F(EditFlow, CtrlCAtTheQuestionIsNoWithStatus130) {
  prepare_edits({renaming});
  TmuxPane pane(80, 24, dir_.path());
  start(pane);
  ASSERT_TRUE(pane.wait_for_text("Umbenennen? (J/N)"));
  // The status file is written by the rest of the shell's command line, so the shell too has to go
  // on after the key.
  pane.send_keys("C-c");
  EXPECT_EQ(status(pane), "130");
  EXPECT_TRUE(dir_.exists("b.jpg"));
  EXPECT_FALSE(dir_.exists("veltmora.und"));
}

TEST_F(EditFlow, AnUntouchedListEndsAtOnce) {
  prepare_edits({});
  TmuxPane pane(80, 24, dir_.path());
  start(pane);
  EXPECT_EQ(status(pane), "0");
  EXPECT_TRUE(pane.wait_for_text("Nichts umzubenennen"));
  // Both questions end in "(J/N)", so this rules out either one. The rows are read after the flow
  // has ended.
  for (const std::string& row : pane.rows()) EXPECT_EQ(row.find("(J/N)"), std::string::npos);
}

TEST_F(EditFlow, ALongPlanGoesThroughThePagerAndColoursFollowNoColor) {
  std::string list;
  // Forty renames do not fit the pane's 24 rows, so the plan goes to the pager. m39 belongs to the
  // last of them and shows that the pager was given the text to its end.
  for (int i = 0; i < 40; ++i) {
    const std::string number = std::to_string(i);
    dir_.write("n" + number, "x");
    list.append("ren n").append(number).append(" m").append(number).append("\r\n");
  }
  prepare_edits({list});
  tools_.write("pager", "#!/bin/sh\ncat > '" + tools_.file("paged.new") + "'\nmv '" +
                            tools_.file("paged.new") + "' '" + tools_.file("paged") + "'\n");
  ::chmod(tools_.file("pager").c_str(), 0755);
  TmuxPane pane(80, 24, dir_.path());
  start(pane, "PAGER=" + tools_.file("pager"));
  ASSERT_TRUE(pane.wait_for_text("Umbenennen? (J/N)"));
  ASSERT_TRUE(pane.wait_for_file(tools_.file("paged")));
  const std::string paged = tools_.read("paged");
  EXPECT_NE(paged.find("m39"), std::string::npos);
  EXPECT_NE(paged.find("\x1B["), std::string::npos) << "old and new names in colours";
  pane.send_keys("n");
  pane.send_keys("Enter");
  EXPECT_EQ(status(pane), "1");

  // The files of the first run would satisfy the waits at once. The round counter is kept, so this
  // start is round 2: it has no edit2, and the list of forty renames stays in place, with nothing
  // renamed after the "n".
  std::remove(tools_.file("status").c_str());
  std::remove(tools_.file("paged").c_str());
  start(pane, "NO_COLOR=1 PAGER=" + tools_.file("pager"));
  ASSERT_TRUE(pane.wait_for_file(tools_.file("paged")));
  EXPECT_NE(tools_.read("paged").find("m39"), std::string::npos);
  EXPECT_EQ(tools_.read("paged").find("\x1B["), std::string::npos);
  pane.send_keys("n");
  pane.send_keys("Enter");
  EXPECT_EQ(status(pane), "1");
}

TEST(EditFlowWithoutTerminal, IsRefused) {
  TempDirectory dir;
  dir.write("veltmora.aus", renaming);
  test_support::ChildRun run;
  run.arguments = {"--edit", "veltmora.aus"};
  run.directory = dir.path();
  // Had this editor been started, the flow would end with status 1 as well, so the message is what
  // tells the refusal apart.
  run.environment = {"EDITOR=/bin/false"};
  const test_support::ChildResult result = test_support::run_child(VELTMORA_CMD_PATH, run);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_NE(result.standard_error.find("--edit braucht ein Terminal"), std::string::npos);
  EXPECT_EQ(dir.read("veltmora.aus"), renaming);
}

}  // namespace
}  // namespace veltmora::cmd
