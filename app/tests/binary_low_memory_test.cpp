// The real program and the bundled interpreter with too little memory, set
// by ulimit in a child shell: each ends with its German report and its
// failure status, never with an uncaught exception.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/temp_directory.h"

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

TEST_F(BinaryLowMemory, TheProgramEndsWithItsReportAndStatus1) {
  for (const char* limit : {"ulimit -v 12000", "ulimit -d 8000"}) {
    TempDirectory directory;
    directory.write("a.txt", "");
    test_support::ChildResult result =
        run_limited(directory, limit, std::string(VELTMORA_BINARY) + " '*.txt'");
    EXPECT_EQ(result.exit_status, 1) << limit << ": " << result.standard_error;
    EXPECT_EQ(result.standard_output, "\r\nSpeicherkapazit\x84t reicht nicht aus\r\n") << limit;
    EXPECT_EQ(result.standard_error, "") << limit;
    EXPECT_FALSE(directory.exists("veltmora.out")) << limit;
  }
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
