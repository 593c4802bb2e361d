// The real program and the bundled interpreter with too little memory: each
// ends with its German report and its failure status, never with an
// uncaught exception. The program needs little memory of its own; what it
// cannot do without is room for the interpreter's process, and, on a
// terminal, for the key reader's thread.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/report_text.h"
#include "tests/support/temp_directory.h"
#include "tests/support/tmux_pane.h"

namespace {

using test_support::TempDirectory;

// A sanitizer reserves far more address space than any of these limits.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

class BinaryLowMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    if (sanitized) GTEST_SKIP() << "a sanitized build cannot start under a memory limit";
  }
};

test_support::ChildResult run_limited(const TempDirectory& directory, const std::string& limit,
                                      const std::string& command) {
  test_support::ChildRun run;
  run.arguments = {"-c", limit + " && exec " + command};
  run.directory = directory.path();
  run.environment = {"LC_ALL=C.UTF-8"};
  return test_support::run_child("/bin/sh", run);
}

// Linux has no room for one more process of the user (a root user is made
// another one first, as root is never refused): the interpreter cannot be
// loaded for want of memory, DOS error 8, and the run reports it before any
// list is made.
TEST(BinaryNoRoomForTheInterpreter, TheProgramEndsWithItsReportAndStatus1) {
  TempDirectory directory;
  directory.write("a.txt", "");
  ::chmod(directory.path().c_str(), 0777);
  // A copy that the other user can run wherever the build directory is.
  TempDirectory programs;
  ::chmod(programs.path().c_str(), 0755);
  std::filesystem::copy_file(VELTMORA_BINARY, programs.file("veltmora"));
  test_support::ChildRun run;
  run.arguments = {"--nproc=1", programs.file("veltmora"), "*.txt"};
  std::string program = "/usr/bin/prlimit";
  if (::geteuid() == 0) {
    run.arguments.insert(run.arguments.begin(),
                         {"--reuid=65534", "--regid=65534", "--clear-groups", program});
    program = "/usr/bin/setpriv";
  }
  run.directory = directory.path();
  // Any interpreter the other user can reach: its process is never made.
  run.environment = {"LC_ALL=C.UTF-8", "COMSPEC=/bin/true"};
  test_support::ChildResult result = test_support::run_child(program, run);
  EXPECT_EQ(result.exit_status, 1) << result.standard_error;
  const std::string head = test_support::banner + "\r\nSpeicherkapazit\x84t reicht nicht aus" +
                           test_support::location_clause;
  ASSERT_EQ(result.standard_output.substr(0, head.size()), head);
  EXPECT_TRUE(test_support::is_address(result.standard_output.substr(head.size(), 9)))
      << result.standard_output;
  EXPECT_EQ(result.standard_output.substr(head.size() + 9), "\r\n");
  EXPECT_EQ(result.standard_error, "");
  EXPECT_FALSE(directory.exists("veltmora.out"));
}

// On a terminal, no room for the key reader's thread leaves the program too
// little memory: its memory check refuses the run at start, and the
// terminal keeps its modes.
class BinaryLowMemoryInTerminal : public BinaryLowMemory {
 protected:
  void SetUp() override {
    BinaryLowMemory::SetUp();
    if (!test_support::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_F(BinaryLowMemoryInTerminal, NoRoomForTheKeyReaderEndsWithTheReportAtStart) {
  TempDirectory directory;
  directory.write("a.txt", "");
  test_support::TmuxPane pane(80, 25, directory.path());
  pane.run("stty -g > before; (ulimit -v 12000 && exec " + std::string(VELTMORA_BINARY) +
           " '*.txt'); echo $? > status; stty -g > after");
  ASSERT_TRUE(pane.wait_for_file(directory.file("after")));
  ASSERT_TRUE(pane.wait_for_prompt());
  EXPECT_EQ(directory.read("status"), "1\n");
  EXPECT_EQ(test_support::rows_holding(pane.rows(), "Speicherkapazit\xC3\xA4t reicht nicht aus"),
            1);
  EXPECT_EQ(directory.read("after"), directory.read("before"));
  EXPECT_FALSE(directory.exists("veltmora.out"));
}

TEST_F(BinaryLowMemory, TheInterpreterEndsWithItsMessageAndTheOutputFailedStatus) {
  TempDirectory directory;
  // 20,000 names of 245 bytes: more than 12 MB of address space can sort.
  for (int i = 0; i < 20000; ++i)
    std::ofstream(directory.file(std::to_string(100000 + i) + std::string(239, 'x')));
  test_support::ChildResult result =
      run_limited(directory, "ulimit -v 12000", std::string(VELTMORA_CMD) + " /C 'dir /b /o:n'");
  EXPECT_EQ(result.exit_status, 3) << result.standard_error;
  EXPECT_EQ(result.standard_error, "veltmora-cmd: Speicherkapazit\xC3\xA4t reicht nicht aus\n");
}

}  // namespace
