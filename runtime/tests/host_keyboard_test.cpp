// The host's keyboard and the run's ends, with the real terminal: a program
// on the host machine in a tmux pane, and signals sent to it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/poll_until.h"
#include "tests/support/process_state.h"
#include "tests/support/temp_directory.h"
#include "tests/support/tmux_pane.h"

namespace {

using test_support::TempDirectory;
using test_support::TmuxPane;

const std::string probe = KEYBOARD_PROBE;
const std::string prompt =
    "Beliebige Taste zum Fortsetzen dr\xC3\xBC"
    "cken";

int number_in(const TempDirectory& directory, const std::string& name) {
  return std::atoi(directory.read(name).c_str());
}

class ProbeInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  }

  // Starts the probe with the terminal's modes recorded before and after and
  // its exit status kept.
  void start(TmuxPane& pane, const std::string& arguments, const std::string& environment = "") {
    pane.run("stty -g > before; " + environment + " " + probe + " " + arguments +
             "; echo $? > status; stty -g > after; touch ended");
  }

  // Waits for the end and checks that the terminal got back its modes.
  int wait_for_end() {
    EXPECT_TRUE(pane_wait_for_file("ended"));
    EXPECT_EQ(directory_.read("before"), directory_.read("after"));
    return number_in(directory_, "status");
  }

  bool pane_wait_for_file(const std::string& name) {
    return test_support::poll_until([&] { return directory_.exists(name); },
                                    std::chrono::seconds(60));
  }

  pid_t probe_pid() { return number_in(directory_, "pid"); }

  // Held by a pause: the probe's main thread has slept and woken many times
  // over without a line more. A running loop writes a line at every sleep.
  bool held_by_pause() {
    const pid_t pid = probe_pid();
    bool ended = false;
    const bool held = test_support::poll_until(
        [&] {
          const int count = number_in(directory_, "count");
          ended = !test_support::wait_for_sleeps(pid, test_support::sleeps_of(pid), 20);
          return ended || number_in(directory_, "count") == count;
        },
        std::chrono::seconds(60));
    return held && !ended;
  }

  TempDirectory directory_;
};

TEST_F(ProbeInTerminal, AFailureShowsEmptyLineReportEmptyLineAndPromptAndAKeyEndsIt) {
  TmuxPane pane(80, 25, directory_.path());
  start(pane, "fail 53");
  ASSERT_TRUE(pane.wait_for_text(prompt));
  std::vector<std::string> rows = pane.rows();
  EXPECT_EQ(rows[0], "Probe");
  EXPECT_EQ(rows[1], "");
  EXPECT_EQ(rows[2].substr(0, 78),
            "Datei nicht gefunden in Zeile Keine Zeilennummer in Modul VELTMORA an Adresse ");
  EXPECT_EQ(rows[3].size(), 7u) << rows[3];  // the rest of the address, wrapped
  EXPECT_EQ(rows[4], "");
  EXPECT_EQ(rows[5], prompt);
  EXPECT_FALSE(directory_.exists("ended"));  // waiting for the key
  pane.send_keys("x");
  EXPECT_EQ(wait_for_end(), 1);
  ASSERT_TRUE(pane.wait_for_prompt());
  rows = pane.rows();
  EXPECT_EQ(rows[6], "$");  // the shell's prompt on the line below
}

TEST_F(ProbeInTerminal, TheInterruptKeyEndsTheRunWithUnterbrochenAtTheCursor) {
  TmuxPane pane(80, 25, directory_.path());
  start(pane, "loop");
  ASSERT_TRUE(pane.wait_for_text("Zeile 3"));
  pane.send_keys("C-c");
  ASSERT_TRUE(pane.wait_for_text(prompt));
  std::vector<std::string> rows = pane.rows();
  size_t at = 0;
  while (at < rows.size() && rows[at].find("*Unterbrochen*") == std::string::npos) ++at;
  ASSERT_LT(at + 1, rows.size());
  EXPECT_EQ(rows[at], "*Unterbrochen*");  // the cursor stood at the start of a line
  EXPECT_EQ(rows[at + 1], prompt);
  // The interrupt key does not end the wait, nor does the pause key: the
  // probe has read both and woken more than once since, and waits on.
  const pid_t pid = probe_pid();
  const long long read_before = test_support::bytes_read_by(pid);
  pane.send_keys("C-c");
  pane.send_keys("C-s");
  test_support::poll_until([&] { return test_support::bytes_read_by(pid) >= read_before + 2; },
                           std::chrono::seconds(60));
  EXPECT_TRUE(test_support::wait_for_sleeps(pid, test_support::sleeps_of(pid), 5));
  EXPECT_TRUE(test_support::is_running(pid));
  EXPECT_FALSE(directory_.exists("ended"));
  pane.send_keys("Enter");
  EXPECT_EQ(wait_for_end(), 130);
}

TEST_F(ProbeInTerminal, PauseHoldsTheRunAndAnotherKeyLetsItGoOn) {
  TmuxPane pane(80, 25, directory_.path());
  start(pane, "loop");
  ASSERT_TRUE(pane.wait_for_text("Zeile 3"));
  pane.send_keys("C-s");
  ASSERT_TRUE(held_by_pause());
  int held = number_in(directory_, "count");
  const pid_t pid = probe_pid();
  ASSERT_TRUE(test_support::wait_for_sleeps(pid, test_support::sleeps_of(pid), 20));
  EXPECT_EQ(number_in(directory_, "count"), held);
  pane.send_keys("a");
  ASSERT_TRUE(pane.wait_for_text("Zeile " + std::to_string(held + 3)));
  pane.send_keys("C-c");
  ASSERT_TRUE(pane.wait_for_text(prompt));
  pane.send_keys("x");
  EXPECT_EQ(wait_for_end(), 130);
}

TEST_F(ProbeInTerminal, ASignalEndsEvenARunHeldByAPause) {
  TmuxPane pane(80, 25, directory_.path());
  start(pane, "loop");
  ASSERT_TRUE(pane.wait_for_text("Zeile 3"));
  pane.send_keys("C-s");
  ASSERT_TRUE(held_by_pause());
  ::kill(probe_pid(), SIGTERM);
  ASSERT_TRUE(pane.wait_for_text("*Unterbrochen*"));
  // A signal to end does not wait for a key.
  EXPECT_EQ(wait_for_end(), 130);
}

TEST_F(ProbeInTerminal, AnotherProgramGetsTheTerminalInItsStartModeAndItsOwnInterruptKey) {
  TmuxPane pane(80, 25, directory_.path());
  start(pane, "child 'stty -g > during; touch child_started; sleep 10'");
  ASSERT_TRUE(pane_wait_for_file("child_started"));
  EXPECT_EQ(directory_.read("during"), directory_.read("before"));
  pane.send_keys("C-c");  // ends the child, not the run
  ASSERT_TRUE(pane.wait_for_text("Zeile 3"));
  EXPECT_NE(number_in(directory_, "child_status"), 0);
  pane.send_keys("C-c");
  ASSERT_TRUE(pane.wait_for_text(prompt));
  pane.send_keys("x");
  EXPECT_EQ(wait_for_end(), 130);
}

TEST_F(ProbeInTerminal, CtrlPEchoesTheConsoleToThePrinter) {
  TmuxPane pane(80, 25, directory_.path());
  start(pane, "loop", "VELTMORA_PRINTER=" + directory_.file("printer"));
  ASSERT_TRUE(pane.wait_for_text("Zeile 2"));
  pane.send_keys("C-p");
  test_support::poll_until(
      [&] { return directory_.read("printer").find("Zeile") != std::string::npos; },
      std::chrono::seconds(60));
  pane.send_keys("C-c");
  ASSERT_TRUE(pane.wait_for_text(prompt));
  pane.send_keys("x");
  EXPECT_EQ(wait_for_end(), 130);
  std::string printed = directory_.read("printer");
  EXPECT_EQ(printed.substr(0, 6), "Zeile ");
  EXPECT_EQ(printed.substr(printed.size() - 2), "\r\n");
  EXPECT_EQ(printed.find("Unterbrochen"), std::string::npos);  // reports are not echoed
}

// No printer, or a FIFO that no one reads, which is never waited for.
TEST_F(ProbeInTerminal, CtrlPWithoutAPrinterReadyIsError57) {
  ASSERT_EQ(::mkfifo(directory_.file("fifo").c_str(), 0666), 0);
  for (const std::string& environment :
       {std::string("env -u VELTMORA_PRINTER"), "VELTMORA_PRINTER=" + directory_.file("fifo")}) {
    ::unlink(directory_.file("ended").c_str());
    TmuxPane pane(80, 25, directory_.path());
    start(pane, "loop", environment);
    ASSERT_TRUE(pane.wait_for_text("Zeile 2"));
    pane.send_keys("C-p");
    ASSERT_TRUE(pane.wait_for_text(prompt)) << environment;
    EXPECT_TRUE(pane.wait_for_text("Ger\xC3\xA4te-E/A-Fehler in Zeile"));
    pane.send_keys("x");
    EXPECT_EQ(wait_for_end(), 1);
  }
}

TEST_F(ProbeInTerminal, AfterAHangupNoPromptWaits) {
  TmuxPane pane(80, 25, directory_.path());
  start(pane, "fail 53");
  ASSERT_TRUE(pane.wait_for_text(prompt));
  ::kill(number_in(directory_, "pid"), SIGHUP);
  EXPECT_EQ(wait_for_end(), 1);
}

// Without a terminal: standard output in a file, the signal sent by a script.
TEST(ProbeWithoutTerminal, SigtermEndsTheRunInOrderWithUnterbrochen) {
  TempDirectory directory;
  test_support::ChildRun run;
  run.directory = directory.path();
  run.arguments = {"-c", probe +
                             " loop > out & child=$!; "
                             "while [ ! -s count ]; do sleep 0.01; done; "
                             "kill -TERM $child; wait $child; echo $? > status"};
  test_support::ChildResult result = test_support::run_child("/bin/sh", run);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(number_in(directory, "status"), 130);
  std::string out = directory.read("out");
  ASSERT_GE(out.size(), 14u);
  EXPECT_EQ(out.substr(0, 7), "Probe\r\n");
  EXPECT_EQ(out.substr(out.size() - 16), "\r\n*Unterbrochen*");
}

TEST(ProbeWithoutTerminal, RedirectedOutputGetsTheReportAndNoPrompt) {
  TempDirectory directory;
  test_support::ChildRun run;
  run.directory = directory.path();
  run.arguments = {"fail", "5"};
  test_support::ChildResult result = test_support::run_child(probe, run);
  EXPECT_EQ(result.exit_status, 1);
  const std::string head =
      "Probe\r\n\r\nUnzul\x84ssiger Funktionsaufruf in Zeile Keine Zeilennummer in Modul "
      "VELTMORA an Adresse ";
  ASSERT_EQ(result.standard_output.substr(0, head.size()), head);
  EXPECT_EQ(result.standard_output.size(), head.size() + 9 + 2);
  EXPECT_EQ(result.standard_output.substr(head.size() + 9), "\r\n");
}

}  // namespace
