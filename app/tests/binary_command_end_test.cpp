// How the command interpreter ends decides the run: the lists are made only
// from a listing that the command has just written. Interpreters are scripts
// that end themselves by a signal, exit without writing, fail, or hang while
// the run is asked to end. Every earlier list stays as it was. And one run at
// a time in a directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/poll_until.h"
#include "tests/support/report_text.h"
#include "tests/support/temp_directory.h"

namespace {

using test_support::TempDirectory;

const char* const lists[] = {"veltmora.aur", "veltmora.aus", "veltmora.aut"};

void write_earlier_lists(const TempDirectory& directory) {
  for (const char* list : lists) directory.write(list, std::string("earlier ") + list);
}

void expect_earlier_lists(const TempDirectory& directory) {
  for (const char* list : lists)
    EXPECT_EQ(directory.read(list), std::string("earlier ") + list) << list;
}

std::string interpreter(const TempDirectory& directory, const std::string& body) {
  directory.write("interpreter", "#!/bin/sh\n" + body);
  ::chmod(directory.file("interpreter").c_str(), 0755);
  return directory.file("interpreter");
}

test_support::ChildRun program_run(const TempDirectory& directory, const std::string& comspec) {
  test_support::ChildRun run;
  run.arguments = {"*.txt"};
  run.directory = directory.path();
  run.environment = {"COMSPEC=" + comspec};
  return run;
}

bool reports(const test_support::ChildResult& result, const std::string& message) {
  return result.standard_output.find("\r\n" + message + test_support::location_clause) !=
         std::string::npos;
}

const std::string failed_command = "Unzul\x84ssiger Funktionsaufruf";
const std::string listing_not_written = "Pfad-/Datei-Zugriffsfehler";

struct EndCase {
  const char* name;
  const char* body;  // the interpreter script after its first line
  int exit_status;
  std::string report;  // empty: the interruption
};

class BinaryCommandEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(BinaryCommandEnd, IsJudgedBeforeAnyListIsOpened) {
  const EndCase& c = GetParam();
  TempDirectory directory;
  directory.write("a.txt", "");
  directory.write("veltmora.out", "old.txt\r\n");
  write_earlier_lists(directory);
  test_support::ChildResult result = test_support::run_child(
      VELTMORA_BINARY, program_run(directory, interpreter(directory, c.body)));
  EXPECT_EQ(result.exit_status, c.exit_status) << result.standard_output;
  if (c.report.empty())
    EXPECT_EQ(result.standard_output, test_support::banner + "*Unterbrochen*");
  else
    EXPECT_TRUE(reports(result, c.report)) << result.standard_output;
  expect_earlier_lists(directory);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, BinaryCommandEnd,
    ::testing::Values(
        // A listing written, then the interpreter ended by a signal.
        EndCase{"Interrupted", "printf 'a.txt\\r\\n' > veltmora.out\nkill -INT $$\n", 130, ""},
        EndCase{"Killed", "printf 'a.txt\\r\\n' > veltmora.out\nkill -KILL $$\n", 1,
                failed_command},
        EndCase{"Crashed", "printf 'a.txt\\r\\n' > veltmora.out\nkill -SEGV $$\n", 1,
                failed_command},
        EndCase{"Aborted", "printf 'a.txt\\r\\n' > veltmora.out\nkill -ABRT $$\n", 1,
                failed_command},
        EndCase{"Terminated", "printf 'a.txt\\r\\n' > veltmora.out\nkill -TERM $$\n", 1,
                failed_command},
        // A listing written, and an exit code that says the command failed.
        EndCase{"Failed", "printf 'a.txt\\r\\n' > veltmora.out\nexit 3\n", 1, failed_command},
        // The old listing left as it was.
        EndCase{"WroteNothing", "exit 0\n", 1, listing_not_written}),
    [](const ::testing::TestParamInfo<EndCase>& param_info) { return param_info.param.name; });

TEST(BinaryCommandEndBundled, AReadOnlyListingFromAnEarlierRunIsNeverReadAgain) {
  TempDirectory directory;
  directory.write("a.txt", "");
  directory.write("veltmora.out", "old.txt\r\n");
  ::chmod(directory.file("veltmora.out").c_str(), 0444);
  write_earlier_lists(directory);
  test_support::ChildRun run = program_run(directory, "");
  run.environment = {"COMSPEC"};  // unset: the bundled interpreter
  test_support::ChildResult result = test_support::run_child(VELTMORA_BINARY, run);
  EXPECT_EQ(result.exit_status, 1) << result.standard_output;
  EXPECT_TRUE(reports(result, failed_command)) << result.standard_output;
  EXPECT_EQ(directory.read("veltmora.out"), "old.txt\r\n");
  expect_earlier_lists(directory);
}

bool wait_for_file(const TempDirectory& directory, const std::string& name) {
  return test_support::poll_until([&] { return directory.exists(name); }, std::chrono::seconds(20));
}

struct HangCase {
  const char* name;
  int signal;
  const char* body;
};

class BinaryHangingCommand : public ::testing::TestWithParam<HangCase> {};

// A termination signal ends the wait for the interpreter: it is ended, by
// SIGTERM or after a grace by SIGKILL, and then the run, in order.
TEST_P(BinaryHangingCommand, IsEndedWhenTheRunIsAskedToEnd) {
  const HangCase& c = GetParam();
  TempDirectory directory;
  directory.write("a.txt", "");
  write_earlier_lists(directory);
  test_support::StartedChild child(
      VELTMORA_BINARY,
      program_run(directory, interpreter(directory, std::string("echo $$ > pid.tmp\n"
                                                                "mv pid.tmp pid\n") +
                                                        c.body)));
  ASSERT_TRUE(wait_for_file(directory, "pid"));
  ASSERT_EQ(::kill(child.pid(), c.signal), 0);
  test_support::ChildResult result = child.finish();
  EXPECT_EQ(result.exit_status, 130) << result.standard_output;
  EXPECT_EQ(result.standard_output, test_support::banner + "*Unterbrochen*");
  expect_earlier_lists(directory);
  const pid_t interpreter_pid = std::stoi(directory.read("pid"));
  EXPECT_TRUE(::kill(interpreter_pid, 0) != 0 && errno == ESRCH) << "the interpreter still runs";
}

INSTANTIATE_TEST_SUITE_P(
    Hangs, BinaryHangingCommand,
    ::testing::Values(HangCase{"TermWhileItSleeps", SIGTERM, "exec sleep 1000\n"},
                      HangCase{"HupWhileItSleeps", SIGHUP, "exec sleep 1000\n"},
                      HangCase{"IntSentToTheRun", SIGINT, "exec sleep 1000\n"},
                      HangCase{"TermToOneThatIgnoresIt", SIGTERM,
                               "trap '' TERM INT HUP\nwhile :; do sleep 0.1; done\n"}),
    [](const ::testing::TestParamInfo<HangCase>& param_info) { return param_info.param.name; });

// One run at a time in a directory: while a first run waits for its
// interpreter, a second one there ends at once with DOS's sharing answer and
// changes nothing; once the first has ended, the directory is free again.
TEST(BinaryOneRunPerDirectory, ASecondRunIsRefusedBeforeItTouchesAnyFile) {
  TempDirectory directory;
  directory.write("a.txt", "");
  directory.write("veltmora.out", "old.txt\r\n");
  write_earlier_lists(directory);
  const std::string hanging = interpreter(directory, "touch started\nexec sleep 1000\n");
  test_support::StartedChild first(VELTMORA_BINARY, program_run(directory, hanging));
  ASSERT_TRUE(wait_for_file(directory, "started"));
  test_support::ChildRun second = program_run(directory, "");
  second.environment = {"COMSPEC"};  // the bundled interpreter, which would write
  test_support::ChildResult refused = test_support::run_child(VELTMORA_BINARY, second);
  EXPECT_EQ(refused.exit_status, 1) << refused.standard_output;
  EXPECT_TRUE(reports(refused, "Zugriff nicht gestattet")) << refused.standard_output;
  EXPECT_NE(refused.standard_error.find("Hinweis: In diesem Verzeichnis arbeitet gerade ein "
                                        "anderer Lauf"),
            std::string::npos)
      << refused.standard_error;
  EXPECT_EQ(directory.read("veltmora.out"), "old.txt\r\n");
  expect_earlier_lists(directory);

  ASSERT_EQ(::kill(first.pid(), SIGTERM), 0);
  EXPECT_EQ(first.finish().exit_status, 130);
  test_support::ChildResult after = test_support::run_child(VELTMORA_BINARY, second);
  EXPECT_EQ(after.exit_status, 0) << after.standard_output;
  EXPECT_EQ(directory.read("veltmora.aut"), "exe \"a.txt\"\r\n");
}

}  // namespace
