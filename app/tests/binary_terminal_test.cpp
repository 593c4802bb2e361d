// The real program in terminals as users have them: every size, each TERM,
// pipelines, the background, job control, fatal signals and a resize. Each
// test reads the pane back and checks that the terminal was given back in
// its modes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/held_still.h"
#include "tests/support/poll_until.h"
#include "tests/support/process_state.h"
#include "tests/support/report_text.h"
#include "tests/support/temp_directory.h"
#include "tests/support/tmux_pane.h"

namespace {

using test_support::TempDirectory;
using test_support::TmuxPane;

const std::string prompt =
    "Beliebige Taste zum Fortsetzen dr\xC3\xBC"
    "cken";
const std::string version_line = "Linux, Version 1.2 vom 14.06.2006";

std::string program() { return VELTMORA_BINARY; }

// The pane's rows as one text, for a failure's message.
std::string shown(TmuxPane& pane) {
  std::string text;
  for (const std::string& row : pane.rows()) text += row + "\n";
  return text;
}

class BinaryTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    // An interpreter that writes 30 lines and no listing.
    directory_.write("lines", "#!/bin/sh\nseq 30\ntouch -c veltmora.out\n");
    ::chmod(directory_.file("lines").c_str(), 0755);
  }

  // Enough names that the run takes seconds, so that it can be held.
  // A million names, then lines the program reads and passes over: the
  // run stays long enough to be held however fast the lists are written,
  // and the lists no bigger than a million names make them.
  void write_long_listing() {
    std::ofstream out(directory_.file("veltmora.out"), std::ios::binary);
    for (int i = 0; i < 1000000; ++i) out << "name " << i << ".txt\r\n";
    for (int i = 0; i < 8000000; ++i) out << "Zu viele Dateien\r\n";
  }

  // Starts the program with its process number in "pid"; the shell carries
  // out then after it. With job control the program is the pane's job, so
  // that the terminal's keys and fg stop and continue it. Without, it runs
  // under a shell without job control, so that the test can hold it still
  // (SIGSTOP) without the interactive shell taking the terminal back.
  void start_long_run(TmuxPane& pane, const std::string& then, bool job_control) {
    write_long_listing();
    if (job_control) {
      pane.run("stty -g > before; COMSPEC=" VELTMORA_KEEP_LISTING
               " sh -c 'echo $$ > pid.tmp && mv pid.tmp pid && exec " +
               program() + " \"*.txt\"'" + then);
    } else {
      directory_.write("start",
                       "echo $$ > pid.tmp && mv pid.tmp pid && exec " + program() + " \"*.txt\"\n");
      pane.run("stty -g > before; COMSPEC=" VELTMORA_KEEP_LISTING " sh -c 'sh ./start; exit $?'" +
               then);
    }
    // The run is watched from here on: a whole run takes well under a
    // second, so even a look at the screen now could miss its middle.
    ASSERT_TRUE(pane.wait_for_file(directory_.file("pid")));
  }

  int program_pid() { return std::stoi(directory_.read("pid")); }

  long long listing_bytes() {
    return static_cast<long long>(std::filesystem::file_size(directory_.file("veltmora.out")));
  }

  // Held by the pause (Ctrl+S): the program's main thread sleeps tick after
  // tick and reads nothing more. Without job control the key goes in while
  // the program stands still in the first half of its listing, so that it
  // lands mid-run however fast the run goes; with job control, once the
  // lists are being written.
  bool wait_until_held(TmuxPane& pane, bool job_control) {
    const pid_t pid = program_pid();
    if (!job_control) {
      std::string failure =
          test_support::pause_mid_input(pid, listing_bytes(), [&] { pane.send_keys("C-s"); });
      EXPECT_EQ(failure, "");
      held_at_ = test_support::bytes_read_by(pid);
      EXPECT_TRUE(pane.wait_for_text(version_line));
      return failure.empty();
    }
    // Under job control the program is not stopped, or its shell would take
    // the terminal back: its main thread alone is held while the key goes in.
    std::string failure = test_support::key_between(pid, 256 * 1024, listing_bytes() / 8 * 7,
                                                    [&] { pane.send_keys("C-s"); });
    EXPECT_EQ(failure, "");
    if (!failure.empty()) return false;
    EXPECT_TRUE(pane.wait_for_text(version_line));
    bool ended = false;
    const bool held = test_support::poll_until(
        [&] {
          const long long read = test_support::bytes_read_by(pid);
          ended = !test_support::wait_for_sleeps(pid, test_support::sleeps_of(pid), 20);
          if (ended || test_support::bytes_read_by(pid) != read) return ended;
          held_at_ = read;
          return true;
        },
        std::chrono::seconds(60));
    return held && !ended;
  }

  // A key read raw, without Enter, ends the pause: the program reads on.
  // Without job control the interrupt key then goes in while the program
  // stands still with most of its listing still to read.
  void going_on_then_interrupt(TmuxPane& pane, bool job_control) {
    const pid_t pid = program_pid();
    const long long going_on = held_at_ + 64 * 1024;
    if (!job_control) {
      ASSERT_EQ(test_support::act_between(pid, going_on, listing_bytes() / 16 * 15,
                                          [&] { pane.send_keys("C-c"); }),
                "")
          << "the key did not end the pause";
    } else {
      ASSERT_EQ(test_support::key_between(pid, going_on, listing_bytes() / 16 * 15,
                                          [&] { pane.send_keys("C-c"); }),
                "")
          << "the key did not end the pause";
    }
    interrupt_and_end(pane);
  }

  // Ends a long run early once the interrupt key is in: the prompt, one more key.
  void interrupt_and_end(TmuxPane& pane) {
    ASSERT_TRUE(pane.wait_for_text(prompt, 60000));
    std::vector<std::string> rows = pane.rows();
    EXPECT_EQ(rows[4], "*Unterbrochen*");
    EXPECT_EQ(rows[5], prompt);
    pane.send_keys("x");
    ASSERT_TRUE(pane.wait_for_text("$", 20000));
  }

  // The modes the shell had before the run, as stty gives them now.
  void expect_modes_as_before(TmuxPane& pane, const std::string& marker) {
    pane.run("stty -g > " + marker);
    ASSERT_TRUE(pane.wait_for_file(directory_.file(marker)));
    ASSERT_TRUE(wait_for_content(marker));
    EXPECT_EQ(directory_.read(marker), directory_.read("before")) << marker;
  }

  bool wait_for_content(const std::string& name) {
    return test_support::poll_until([&] { return !directory_.read(name).empty(); },
                                    std::chrono::seconds(10));
  }

  // The given back terminal: the whole screen as scroll region, cursor shown.
  void expect_terminal_given_back(TmuxPane& pane, int rows) {
    EXPECT_TRUE(pane.wait_for_value("cursor_flag", "1"));
    EXPECT_TRUE(pane.wait_for_value("scroll_region_upper", "0"));
    EXPECT_TRUE(pane.wait_for_value("scroll_region_lower", std::to_string(rows - 1)));
  }

  TempDirectory directory_;
  long long held_at_ = 0;  // the bytes read when the pause held the program
};

struct TerminalCase {
  const char* name;
  int columns;
  int rows;
  const char* environment;  // for the program's command line
};

class BinaryTerminalSize : public BinaryTerminal,
                           public ::testing::WithParamInterface<TerminalCase> {};

// The interpreter's 30 lines, then the report of the missing listing and the
// key prompt, all in view on the terminal's last rows; the shell comes back
// below them.
TEST_P(BinaryTerminalSize, ShowsTheChildsLinesTheReportAndThePrompt) {
  const TerminalCase& c = GetParam();
  TmuxPane pane(c.columns, c.rows, directory_.path());
  pane.run("seq 100 140; stty -g > before; " + std::string(c.environment) + " COMSPEC=$PWD/lines " +
           program() + " '*.txt'; echo $? > status; stty -g > after; touch ended");
  ASSERT_TRUE(pane.wait_for_text(prompt));
  std::vector<std::string> rows = pane.rows();
  ASSERT_EQ(rows.size(), static_cast<size_t>(c.rows));
  // The screen has 25 rows; a shorter terminal shows its part with the cursor.
  const int prompt_row = std::min(c.rows, 25) - 1;
  EXPECT_EQ(rows[prompt_row], prompt);
  EXPECT_EQ(rows[prompt_row - 1], "");
  int last_child_line = prompt_row - 2;
  while (last_child_line > 0 && rows[last_child_line] != "30") --last_child_line;
  ASSERT_GT(last_child_line, 1) << "the interpreter's lines are gone";
  EXPECT_EQ(rows[last_child_line - 1], "29");
  EXPECT_EQ(rows[last_child_line + 1], "");
  std::string report;
  for (int r = last_child_line + 2; r < prompt_row - 1; ++r) report += rows[r];
  const std::string head = "Datei nicht gefunden" + test_support::location_clause;
  EXPECT_EQ(report.substr(0, head.size()), head);
  EXPECT_TRUE(test_support::is_address(report.substr(head.size()))) << report;
  for (int r = prompt_row + 1; r < c.rows; ++r) EXPECT_EQ(rows[r], "") << "row " << r;

  pane.send_keys("Space");
  ASSERT_TRUE(pane.wait_for_file(directory_.file("ended")));
  EXPECT_EQ(directory_.read("status"), "1\n");
  EXPECT_EQ(directory_.read("after"), directory_.read("before"));
  EXPECT_EQ(pane.pane_value("cursor_flag"), "1");
  EXPECT_TRUE(pane.wait_for_text(prompt));
  ASSERT_TRUE(pane.wait_for_prompt());
  rows = pane.rows();
  // The line end after the key scrolls the prompt up by one row.
  EXPECT_EQ(rows[prompt_row], "$");
  EXPECT_EQ(rows[prompt_row - 1], prompt);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, BinaryTerminalSize,
    ::testing::Values(TerminalCase{"Size80x24", 80, 24, ""}, TerminalCase{"Size80x25", 80, 25, ""},
                      TerminalCase{"Size100x30", 100, 30, ""},
                      TerminalCase{"Size40x25", 40, 25, ""}, TerminalCase{"Size60x24", 60, 24, ""},
                      TerminalCase{"TermTmux", 80, 24, "TERM=tmux-256color"},
                      TerminalCase{"TermScreen", 80, 24, "TERM=screen"},
                      TerminalCase{"TermLinux", 80, 24, "TERM=linux"},
                      TerminalCase{"TermDumb", 80, 24, "TERM=dumb"},
                      TerminalCase{"TermUnset", 80, 24, "env -u TERM"},
                      TerminalCase{"TermUnknown", 80, 24, "TERM=no-such-terminal"},
                      TerminalCase{"Utf8LocaleNotInstalled", 80, 24, "LANG=en_US.UTF-8"}),
    [](const ::testing::TestParamInfo<TerminalCase>& param_info) { return param_info.param.name; });

struct OutputCase {
  const char* name;
  const char* term;  // empty: TERM unset
  bool addressed;    // the output moves the cursor
};

class BinaryTerminalOutput : public BinaryTerminal,
                             public ::testing::WithParamInterface<OutputCase> {};

// The bytes that reach the terminal, recorded by script(1) on a terminal of
// its own: plain text without a single escape where the entry cannot address
// the cursor, and never the scroll-up sequence that the console's entry lacks.
TEST_P(BinaryTerminalOutput, FollowsTheTerminfoEntry) {
  if (std::system("script --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1)";
  directory_.write("veltmora.out", "");
  test_support::ChildRun run;
  run.arguments = {"-qec", program() + " '*.txt'", "typescript"};
  run.directory = directory_.path();
  run.environment = {"COMSPEC=" + directory_.file("lines")};
  run.environment.push_back(*GetParam().term ? std::string("TERM=") + GetParam().term : "TERM=");
  ASSERT_EQ(test_support::run_child("/usr/bin/script", run).exit_status, 0);
  const std::string bytes = directory_.read("typescript");
  EXPECT_NE(bytes.find("VELTMORA - Rename Liste erzeugen."), std::string::npos);
  EXPECT_NE(bytes.find("Ausgaben stehen in der Datei"), std::string::npos);
  EXPECT_EQ(bytes.find('\x1b') != std::string::npos, GetParam().addressed);
  for (size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
    size_t end = bytes.find_first_not_of("0123456789;", at + 2);
    EXPECT_FALSE(end != std::string::npos && bytes[end] == 'S') << "scroll-up at " << at;
  }
}

INSTANTIATE_TEST_SUITE_P(Entries, BinaryTerminalOutput,
                         ::testing::Values(OutputCase{"Xterm", "xterm-256color", true},
                                           OutputCase{"Linux", "linux", true},
                                           OutputCase{"Dumb", "dumb", false},
                                           OutputCase{"Unset", "", false},
                                           OutputCase{"Unknown", "no-such-terminal", false}),
                         [](const ::testing::TestParamInfo<OutputCase>& param_info) {
                           return param_info.param.name;
                         });

// A narrow terminal holds a screen of 40 columns: the banner's lines whole.
TEST_F(BinaryTerminal, ANarrowTerminalShowsTheBannerLinesWhole) {
  directory_.write("veltmora.out", "");
  TmuxPane pane(60, 20, directory_.path());
  pane.run("COMSPEC=" VELTMORA_KEEP_LISTING " " + program() + " '*.txt'; touch ended");
  ASSERT_TRUE(pane.wait_for_file(directory_.file("ended")));
  ASSERT_TRUE(pane.wait_for_prompt());
  std::vector<std::string> rows = pane.rows();
  EXPECT_EQ(rows[0], "VELTMORA - Rename Liste erzeugen.");
  EXPECT_EQ(rows[1], version_line);
  EXPECT_EQ(rows[2], "Siehe auch https://veltmora.example.org/");
  EXPECT_EQ(rows[4], "Dateien: 0");
  EXPECT_EQ(rows[5], "Ausgaben stehen in der Datei VELTMORA.AU");
  EXPECT_EQ(rows[6], "S und VELTMORA.AUT");
  EXPECT_EQ(rows[7], "$");
}

// Standard output in a pipe: the program draws nothing on the terminal and
// leaves its modes to the pipeline's reader.
TEST_F(BinaryTerminal, APipelineGetsTheTextAndTheTerminalIsLeftAlone) {
  directory_.write("veltmora.out", "");
  TmuxPane pane(80, 25, directory_.path());
  pane.run("seq 1 3; COMSPEC=" VELTMORA_KEEP_LISTING " " + program() +
           " '*.txt' | cat; touch ended");
  ASSERT_TRUE(pane.wait_for_file(directory_.file("ended")));
  std::vector<std::string> rows = pane.rows();
  size_t banner = 0;
  while (banner < rows.size() && rows[banner] != "VELTMORA - Rename Liste erzeugen.") ++banner;
  ASSERT_LT(banner + 5, rows.size());
  ASSERT_GE(banner, 3u);
  EXPECT_EQ(rows[banner - 3], "1");
  EXPECT_EQ(rows[banner - 1], "3");
  EXPECT_EQ(rows[banner + 1], version_line);
  EXPECT_EQ(rows[banner + 4], "Dateien: 0");
  EXPECT_EQ(rows[banner + 5], "Ausgaben stehen in der Datei VELTMORA.AUS und VELTMORA.AUT");

  // The pager sets its own modes; the program must never put its own back
  // over them, or the pager's keys would wait for Enter.
  pane.run("stty -g > before");
  ASSERT_TRUE(wait_for_content("before"));
  for (int round = 0; round < 3; ++round) {
    pane.run("clear; COMSPEC=" VELTMORA_KEEP_LISTING " " + program() + " '*.txt' | less");
    ASSERT_TRUE(pane.wait_for_text("(END)")) << round;
    rows = pane.rows();
    EXPECT_EQ(rows[0], "VELTMORA - Rename Liste erzeugen.") << round;
    EXPECT_EQ(rows[4], "Dateien: 0") << round;
    pane.send_keys("q");
    expect_modes_as_before(pane, "after" + std::to_string(round));
  }
}

// In the background the run neither draws nor sets modes, and ends by itself
// (no stop on SIGTTOU), whether its output goes to a file or the terminal.
TEST_F(BinaryTerminal, ABackgroundRunEndsByItselfAndLeavesThePaneAsItWas) {
  directory_.write("veltmora.out", "");
  TmuxPane pane(80, 25, directory_.path());
  pane.run("seq 1 3; stty -g > before");
  ASSERT_TRUE(wait_for_content("before"));
  for (const char* output : {"> log", ""}) {
    std::remove(directory_.file("ended").c_str());
    pane.run("COMSPEC=" VELTMORA_KEEP_LISTING " " + program() + " '*.txt' " + output +
             " & wait; touch ended");
    ASSERT_TRUE(pane.wait_for_file(directory_.file("ended"), 20000)) << output;
    std::vector<std::string> rows = pane.rows();
    EXPECT_EQ(rows[1], "1") << output;
    EXPECT_EQ(rows[3], "3") << output;
    EXPECT_EQ(pane.pane_value("cursor_flag"), "1");
    expect_modes_as_before(pane, std::string("after") + (*output ? "log" : "terminal"));
  }
  EXPECT_EQ(directory_.read("log").substr(0, test_support::banner.size()), test_support::banner);
}

struct StopCase {
  const char* name;
  int signal;       // 0: the terminal's suspend key, Ctrl+Z
  bool gives_back;  // a stop that can be caught gives the terminal back first
};

class BinaryStop : public BinaryTerminal, public ::testing::WithParamInterface<StopCase> {};

// A stop gives the terminal back first where it can be caught; fg takes raw
// input again and draws the screen anew, so one key ends the pause that held
// the run.
TEST_P(BinaryStop, GivesTheTerminalBackAndFgDrawsTheScreenAgain) {
  TmuxPane pane(80, 25, directory_.path());
  start_long_run(pane, "", true);
  ASSERT_TRUE(wait_until_held(pane, true));
  EXPECT_TRUE(pane.wait_for_value("cursor_flag", "0")) << shown(pane);
  if (GetParam().signal == 0)
    pane.send_keys("C-z");
  else
    ASSERT_EQ(::kill(program_pid(), GetParam().signal), 0);
  ASSERT_TRUE(pane.wait_for_text("Stopped"));
  if (GetParam().gives_back) expect_terminal_given_back(pane, 25);
  expect_modes_as_before(pane, "while_stopped");

  pane.run("fg");
  ASSERT_TRUE(pane.wait_for_text(version_line));
  std::vector<std::string> rows;
  test_support::poll_until(
      [&] {
        rows = pane.rows();
        return rows[0] == "VELTMORA - Rename Liste erzeugen." && rows[5].empty();
      },
      std::chrono::seconds(10));
  EXPECT_EQ(rows[0], "VELTMORA - Rename Liste erzeugen.");
  EXPECT_EQ(rows[1], version_line);
  for (size_t r = 3; r < rows.size(); ++r) EXPECT_EQ(rows[r], "") << "row " << r;
  EXPECT_TRUE(pane.wait_for_value("cursor_flag", "0")) << shown(pane);

  pane.send_keys("y");
  going_on_then_interrupt(pane, true);
  expect_modes_as_before(pane, "after");
  expect_terminal_given_back(pane, 25);
}

INSTANTIATE_TEST_SUITE_P(Stops, BinaryStop,
                         ::testing::Values(StopCase{"CtrlZ", 0, true},
                                           StopCase{"SIGTSTP", SIGTSTP, true},
                                           StopCase{"SIGSTOP", SIGSTOP, false}),
                         [](const ::testing::TestParamInfo<StopCase>& param_info) {
                           return param_info.param.name;
                         });

class BinaryFatalSignal : public BinaryTerminal, public ::testing::WithParamInterface<int> {};

// Whatever signal ends the run, the terminal comes back first: its modes, the
// whole screen as scroll region, the cursor shown where the program's stood.
TEST_P(BinaryFatalSignal, GivesTheTerminalBackThenEndsByTheSignal) {
  TmuxPane pane(80, 25, directory_.path());
  start_long_run(pane, "; echo $? > status", false);
  ASSERT_TRUE(wait_until_held(pane, false));
  EXPECT_TRUE(pane.wait_for_value("cursor_flag", "0")) << shown(pane);
  ASSERT_EQ(::kill(program_pid(), GetParam()), 0);
  ASSERT_TRUE(pane.wait_for_file(directory_.file("status"), 20000)) << shown(pane);
  ASSERT_TRUE(wait_for_content("status"));
  EXPECT_EQ(directory_.read("status"), std::to_string(128 + GetParam()) + "\n");
  expect_modes_as_before(pane, "after");
  expect_terminal_given_back(pane, 25);
  std::vector<std::string> rows = pane.rows();
  EXPECT_EQ(rows[0], "VELTMORA - Rename Liste erzeugen.");
  // The shell's word on the signal, where the program's cursor stood.
  EXPECT_NE(rows[4], "");
  EXPECT_EQ(rows[3], "");
}

INSTANTIATE_TEST_SUITE_P(Signals, BinaryFatalSignal,
                         ::testing::Values(SIGUSR1, SIGUSR2, SIGALRM, SIGQUIT, SIGPROF),
                         [](const ::testing::TestParamInfo<int>& param_info) {
                           return std::string(sigabbrev_np(param_info.param));
                         });

// A resize draws the screen again at the new size: the banner stays readable
// and what follows lands below it, not over the version line.
TEST_F(BinaryTerminal, AResizeDuringARunDrawsTheScreenAgain) {
  TmuxPane pane(80, 25, directory_.path());
  pane.run("seq 1 40");
  ASSERT_TRUE(pane.wait_for_text("40"));
  start_long_run(pane, "", false);
  ASSERT_TRUE(wait_until_held(pane, false));
  pane.resize(70, 15);
  std::vector<std::string> rows;
  test_support::poll_until(
      [&] {
        rows = pane.rows();
        return rows.size() == 15 && rows[0] == "VELTMORA - Rename Liste erzeugen." &&
               rows[4].empty();
      },
      std::chrono::seconds(10));
  ASSERT_EQ(rows.size(), 15u);
  EXPECT_EQ(rows[0], "VELTMORA - Rename Liste erzeugen.");
  EXPECT_EQ(rows[1], version_line);
  EXPECT_EQ(rows[2], "Siehe auch https://veltmora.example.org/");
  for (size_t r = 3; r < rows.size(); ++r) EXPECT_EQ(rows[r], "") << "row " << r;

  pane.send_keys("y");
  going_on_then_interrupt(pane, false);
  EXPECT_EQ(pane.rows()[1], version_line);
  expect_modes_as_before(pane, "after");
}

}  // namespace
