// The real program's threads, counted while it waits for its command
// interpreter: the key reader runs only where the terminal is the run's
// output; without a terminal, behind a pipe or into a log the run has its
// main thread alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/host/keyboard_reader.h"
#include "tests/support/child_process.h"
#include "tests/support/poll_until.h"
#include "tests/support/process_state.h"
#include "tests/support/temp_directory.h"
#include "tests/support/tmux_pane.h"

namespace {

using test_support::TempDirectory;

// An interpreter that tells the program's process number, then waits until
// the test writes a line into the FIFO "go", and writes a listing of one name.
void write_waiting_interpreter(const TempDirectory& directory) {
  directory.write("waiting_interpreter",
                  "#!/bin/sh\n"
                  "echo $PPID > waiting.tmp && mv waiting.tmp waiting\n"
                  "read line < go\n"
                  "printf 'a.txt\\r\\n' > veltmora.out\n");
  ::chmod(directory.file("waiting_interpreter").c_str(), 0755);
  ASSERT_EQ(::mkfifo(directory.file("go").c_str(), 0666), 0);
}

// The program's process number, once its interpreter waits; 0 when none came.
pid_t waiting_program(const TempDirectory& directory) {
  test_support::poll_until([&] { return directory.exists("waiting"); }, std::chrono::seconds(20));
  const std::string pid = directory.read("waiting");
  return pid.empty() ? 0 : static_cast<pid_t>(std::stol(pid));
}

void let_interpreter_go(const TempDirectory& directory) {
  const int fifo = ::open(directory.file("go").c_str(), O_WRONLY);
  ASSERT_GE(fifo, 0);
  EXPECT_EQ(::write(fifo, "\n", 1), 1);
  ::close(fifo);
}

const std::vector<std::string> main_thread_alone = {"veltmora"};

TEST(BinaryKeyboardThread, NoneRunsWithoutATerminal) {
  TempDirectory directory;
  write_waiting_interpreter(directory);
  test_support::ChildRun run;
  run.arguments = {"*.txt"};
  run.directory = directory.path();
  run.environment = {"COMSPEC=" + directory.file("waiting_interpreter")};
  test_support::StartedChild child(VELTMORA_BINARY, run);
  const pid_t pid = waiting_program(directory);
  ASSERT_EQ(pid, child.pid());
  EXPECT_EQ(test_support::thread_names(pid), main_thread_alone);
  let_interpreter_go(directory);
  EXPECT_EQ(child.finish().exit_status, 0);
}

struct TerminalCase {
  const char* name;
  const char* around;  // the program's command line goes where % stands
  bool reader;
};

class BinaryKeyboardThreadInTerminal : public ::testing::TestWithParam<TerminalCase> {
 protected:
  void SetUp() override {
    if (!test_support::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_P(BinaryKeyboardThreadInTerminal, RunsOnlyWhereTheTerminalIsTheOutput) {
  TempDirectory directory;
  write_waiting_interpreter(directory);
  test_support::TmuxPane pane(80, 25, directory.path());
  std::string line = GetParam().around;
  line.replace(line.find('%'), 1,
               "COMSPEC=$PWD/waiting_interpreter " + std::string(VELTMORA_BINARY) + " '*.txt'");
  pane.run(line + "; touch ended");
  const pid_t pid = waiting_program(directory);
  ASSERT_NE(pid, 0);
  const std::vector<std::string> names = test_support::thread_names(pid);
  const std::string reader = platform::host::keyboard_reader_thread_name;
  EXPECT_EQ(std::count(names.begin(), names.end(), reader), GetParam().reader ? 1 : 0)
      << ::testing::PrintToString(names);
  // A thread sanitizer starts a thread of its own once the program starts one.
  if (!GetParam().reader) {
    EXPECT_EQ(names, main_thread_alone);
  }
  let_interpreter_go(directory);
  EXPECT_TRUE(pane.wait_for_file(directory.file("ended")));
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, BinaryKeyboardThreadInTerminal,
    ::testing::Values(TerminalCase{"Foreground", "%", true},
                      TerminalCase{"IntoAPipe", "% | cat", false},
                      TerminalCase{"IntoALogInTheBackground", "% > log & wait", false}),
    [](const ::testing::TestParamInfo<TerminalCase>& param_info) { return param_info.param.name; });

}  // namespace
