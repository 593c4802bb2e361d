// The real program running its listing command: through a script that
// COMSPEC names, through the bundled interpreter, and in a terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_directory.h"
#include "tests/support/tmux_pane.h"

namespace {

using test_support::TempDirectory;

// In code page 437, the byte 84h is the a-umlaut; the program's redirected output keeps that
// encoding. The tests search for this text anywhere in the output, since the report line goes on
// after it.
const std::string illegal_function_call = "Unzul\x84ssiger Funktionsaufruf";

// A shell script that writes each argument in brackets into a file.
std::string argument_writer(const TempDirectory& directory, const std::string& output) {
  // The listing the test wrote becomes the command's own.
  directory.write("writer.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > " +
                                   directory.file(output) + "\ntouch -c veltmora.out\n");
  ::chmod(directory.file("writer.sh").c_str(), 0755);
  // This path goes into COMSPEC. The script's touch -c updates a veltmora.out that exists but
  // creates none, so a test that wrote no listing still has none after the script has run.
  return directory.file("writer.sh");
}

// Entries of the form NAME=value set a variable for the child. With no entries the program sees
// the COMSPEC of the test's own environment, which is why the tests of the bundled interpreter
// skip when that is set.
test_support::ChildResult run_program(const TempDirectory& directory,
                                      const std::vector<std::string>& arguments,
                                      const std::vector<std::string>& environment = {}) {
  test_support::ChildRun run;
  run.arguments = arguments;
  run.directory = directory.path();
  run.environment = environment;
  return test_support::run_child(VELTMORA_BINARY, run);
}

TEST(BinaryListing, TheInterpreterNamedByComspecGetsSlashCAndTheExactCommand) {
  struct Case {
    std::vector<std::string> arguments;
    std::string command;
  };
  // The tail stands between "dir " and " /b /o:n >veltmora.out". Arguments are joined by one
  // blank, and only a to z are folded: the bytes C3 BC pass unchanged. No blank is trimmed, so an
  // empty tail leaves two in a row, and "*.txt" with two trailing blanks leaves three before /b.
  const Case cases[] = {
      {{"*.txt"}, "dir *.TXT /b /o:n >veltmora.out"},
      {{}, "dir  /b /o:n >veltmora.out"},
      {{"b\xC3\xBC"
        "cher*.txt",
        "/s"},
       "dir B\xC3\xBC"
       "CHER*.TXT /S /b /o:n >veltmora.out"},
      {{"\t*.txt  "}, "dir \t*.TXT   /b /o:n >veltmora.out"},
  };
  for (const Case& c : cases) {
    // A fresh directory for each case: an "arguments" file left by the case before could otherwise
    // pass for this one's.
    TempDirectory directory;
    std::string writer = argument_writer(directory, "arguments");
    // The script prints no listing of its own, so an empty one must be there for the program to
    // read afterwards; without it the run would not end with status 0.
    directory.write("veltmora.out", "");
    test_support::ChildResult result = run_program(directory, c.arguments, {"COMSPEC=" + writer});
    EXPECT_EQ(result.exit_status, 0) << result.standard_output;
    // Two bracketed lines mean exactly two arguments. Had the command been split at its blanks,
    // each word would stand in brackets of its own, and had a shell taken the redirection,
    // ">veltmora.out" would be gone.
    EXPECT_EQ(directory.read("arguments"), "[/C]\n[" + c.command + "]\n");
  }
}

TEST(BinaryListing, AnInterpreterThatCannotBeLoadedIsError5) {
  TempDirectory directory;
  directory.write("not-a-program", "text\n");
  ::chmod(directory.file("not-a-program").c_str(), 0755);
  // Four ways to fail: no such file, no such directory, an executable file that is neither a
  // binary nor a script with a #! line, and a DOS path that names nothing here.
  for (const std::string& comspec :
       {directory.file("missing"), directory.file("no-such-dir/cmd"),
        directory.file("not-a-program"), std::string("C:\\NOWHERE\\COMMAND.COM")}) {
    test_support::ChildResult result = run_program(directory, {"*.txt"}, {"COMSPEC=" + comspec});
    EXPECT_EQ(result.exit_status, 1) << comspec;
    EXPECT_NE(result.standard_output.find(illegal_function_call), std::string::npos) << comspec;
    // The run has to end at the failed command, before any list is opened.
    EXPECT_FALSE(directory.exists("veltmora.aus")) << comspec;
  }
}

TEST(BinaryListing, ATailTooLongIsError5AndNoCommandRuns) {
  // The 99 letters make a command of 4 + 99 + 22 = 125 characters. The three words come to 98
  // letters and reach 100 only with the two blanks that join them, so the length has to be taken
  // after joining.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{std::string(99, 'x')},
        std::vector<std::string>{std::string(40, 'a'), std::string(40, 'b'), std::string(18, 'c')},
        // Too long for the PSP, with only blanks in the part that fits.
        std::vector<std::string>{std::string(200, ' ') + "*.txt"},
        // A carriage return would end the tail early: "*.txt" would be listed.
        std::vector<std::string>{"*.txt\r*.doc"}}) {
    TempDirectory directory;
    std::string writer = argument_writer(directory, "arguments");
    test_support::ChildResult result = run_program(directory, arguments, {"COMSPEC=" + writer});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.standard_output.find(illegal_function_call), std::string::npos);
    // Writing "arguments" is the first thing the script does, so its absence shows that the
    // interpreter was never started.
    EXPECT_FALSE(directory.exists("arguments"));
    EXPECT_FALSE(directory.exists("veltmora.out"));
  }
}

TEST(BinaryListing, TheBundledInterpreterWritesTheListingAndTheLists) {
  if (std::getenv("COMSPEC")) GTEST_SKIP() << "COMSPEC is set in the test's environment";
  TempDirectory directory;
  // The names are created out of order and in mixed case: C.TXT must come last although a plain
  // byte comparison would put "C" before "a". Neither notes.dat, a.txt.bak nor the directory
  // sub.txt.d ends in .txt, so none of them may appear.
  for (const char* name : {"b.txt", "C.TXT", "a.txt", "notes.dat", "a.txt.bak"})
    directory.write(name, "x");
  ::mkdir(directory.file("sub.txt.d").c_str(), 0755);
  test_support::ChildResult result = run_program(directory, {"*.txt"});
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_EQ(directory.read("veltmora.out"), "a.txt\r\nb.txt\r\nC.TXT\r\n");
  EXPECT_EQ(directory.read("veltmora.aus"),
            "ren \"a.txt\" \"a.txt\"\r\nren \"b.txt\" \"b.txt\"\r\nren \"C.TXT\" \"C.TXT\"\r\n");
  EXPECT_EQ(directory.read("veltmora.aut"), "exe \"a.txt\"\r\nexe \"b.txt\"\r\nexe \"C.TXT\"\r\n");
  // The blank between the number and the line end belongs to the output.
  EXPECT_NE(result.standard_output.find("Dateien: 3 \r\n"), std::string::npos);
}

TEST(BinaryListing, NoMatchLeavesAnEmptyListingAndCountsNothing) {
  if (std::getenv("COMSPEC")) GTEST_SKIP() << "COMSPEC is set in the test's environment";
  TempDirectory directory;
  // A leftover listing with one name. If the interpreter did not empty the file when nothing
  // matches, stale.txt would be counted and the summary would say 1.
  directory.write("veltmora.out", "stale.txt\r\n");
  test_support::ChildResult result = run_program(directory, {"*.none"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(directory.read("veltmora.out"), "");
  // The message goes to standard error, so the redirection cannot carry it into the listing as if
  // it were a name.
  EXPECT_NE(result.standard_error.find("Datei nicht gefunden"), std::string::npos);
  EXPECT_NE(result.standard_output.find("Dateien: 0 \r\n"), std::string::npos);
}

class BinaryListingInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  }
  TempDirectory directory_;
};

TEST_F(BinaryListingInTerminal, TheSummaryFollowsWhatTheInterpreterPrinted) {
  // Thirty lines are more than the 25 rows hold, so the screen scrolls and the cursor ends at the
  // bottom. The listing is made empty, hence the count of 0.
  directory_.write("lines.sh", "#!/bin/sh\n: > veltmora.out\nseq -f 'line %g' 1 30\n");
  ::chmod(directory_.file("lines.sh").c_str(), 0755);
  test_support::TmuxPane pane(80, 25, directory_.path());
  // The file "ended" is touched last: once it exists, the settings saved by stty in "after" are
  // complete and can be compared with "before".
  pane.run("stty -g > before; COMSPEC=" + directory_.file("lines.sh") +
           " " VELTMORA_BINARY " '*.txt'; stty -g > after; touch ended");
  ASSERT_TRUE(pane.wait_for_file(directory_.file("ended")));
  ASSERT_TRUE(pane.wait_for_prompt());
  std::vector<std::string> rows = pane.rows();
  ASSERT_EQ(rows.size(), 25u);
  // The interpreter left the cursor on the bottom row, below the text
  // window: one line end, and the summary goes on right after its lines.
  EXPECT_EQ(rows[20], "line 30");
  EXPECT_EQ(rows[21], "Dateien: 0");
  EXPECT_EQ(rows[22], "Ausgaben stehen in der Datei VELTMORA.AUS und VELTMORA.AUT");
  EXPECT_EQ(rows[23], "$");
  EXPECT_EQ(directory_.read("before"), directory_.read("after"));
}

TEST_F(BinaryListingInTerminal, TheBundledInterpretersMessageStandsBetweenBannerAndSummary) {
  test_support::TmuxPane pane(80, 25, directory_.path());
  // Removing COMSPEC inside the pane selects the bundled interpreter whatever the test's
  // environment holds, so no skip is needed here.
  pane.run("env -u COMSPEC " VELTMORA_BINARY " '*.none'; touch ended");
  ASSERT_TRUE(pane.wait_for_file(directory_.file("ended")));
  ASSERT_TRUE(pane.wait_for_prompt());
  std::vector<std::string> rows = pane.rows();
  ASSERT_GE(rows.size(), 8u);
  EXPECT_EQ(rows[3], "");
  EXPECT_EQ(rows[4], "veltmora-cmd: Datei nicht gefunden");
  EXPECT_EQ(rows[5], "Dateien: 0");
  EXPECT_EQ(rows[6], "Ausgaben stehen in der Datei VELTMORA.AUS und VELTMORA.AUT");
  EXPECT_EQ(rows[7], "$");
}

// The interrupt key ends the interpreter, and with it the run: a listing the
// interrupted command left is never made into lists.
TEST_F(BinaryListingInTerminal, TheInterruptKeyEndsTheInterpreterAndTheRun) {
  // "started" tells the test that the script has reached its sleep; "slept" would show that it
  // outlived the interrupt.
  directory_.write("slow.sh",
                   "#!/bin/sh\n: > veltmora.out\ntouch started\nsleep 10\ntouch slept\n");
  ::chmod(directory_.file("slow.sh").c_str(), 0755);
  // If the run went on to the lists, it would overwrite this text, so finding it unchanged at the
  // end proves that veltmora.aus was not rewritten.
  directory_.write("veltmora.aus", "earlier list");
  test_support::TmuxPane pane(80, 25, directory_.path());
  pane.run("COMSPEC=" + directory_.file("slow.sh") +
           " " VELTMORA_BINARY " '*.txt'; echo $? > status; touch ended");
  ASSERT_TRUE(pane.wait_for_file(directory_.file("started")));
  pane.send_keys("C-c");
  ASSERT_TRUE(
      pane.wait_for_text("Beliebige Taste zum Fortsetzen dr\xC3\xBC"
                         "cken"));
  EXPECT_TRUE(pane.wait_for_text("*Unterbrochen*"));
  pane.send_keys("x");
  ASSERT_TRUE(pane.wait_for_file(directory_.file("ended")));
  EXPECT_FALSE(directory_.exists("slept"));
  // By shell convention, 130 is 128 plus 2, the number of SIGINT.
  EXPECT_EQ(directory_.read("status"), "130\n");
  EXPECT_EQ(directory_.read("veltmora.aus"), "earlier list");
  EXPECT_FALSE(directory_.exists("veltmora.aur"));
}

}  // namespace
