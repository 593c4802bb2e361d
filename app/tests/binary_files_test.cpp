// The real program on real files and real faults. COMSPEC names a command
// that makes each test's own listing file its own, so that one is read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/child_process.h"
#include "tests/support/temp_directory.h"

namespace {

using test_support::TempDirectory;

test_support::ChildResult run_program(const TempDirectory& directory) {
  test_support::ChildRun run;
  run.arguments = {"*.txt"};
  run.directory = directory.path();
  run.environment = {"COMSPEC=" VELTMORA_KEEP_LISTING};
  return test_support::run_child(VELTMORA_BINARY, run);
}

bool reports(const test_support::ChildResult& result, const std::string& text) {
  return result.standard_output.find("\r\n" + text + " in Zeile") != std::string::npos;
}

mode_t mode_of(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

TEST(BinaryFiles, AnExistingListWithLongerContentsIsReplacedWholeAndKeepsItsPermissions) {
  TempDirectory directory;
  directory.write("veltmora.out", "a.txt\r\n");
  directory.write("veltmora.aus", std::string(10000, 'o'));
  ::chmod(directory.file("veltmora.aus").c_str(), 0640);
  test_support::ChildResult result = run_program(directory);
  EXPECT_EQ(result.exit_status, 0) << result.standard_output;
  EXPECT_EQ(directory.read("veltmora.aus"), "ren \"a.txt\" \"a.txt\"\r\n");
  EXPECT_EQ(mode_of(directory.file("veltmora.aus")), 0640u);
}

TEST(BinaryFiles, AMissingListingIsError53AndTouchesNoList) {
  TempDirectory directory;
  test_support::ChildResult result = run_program(directory);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_TRUE(reports(result, "Datei nicht gefunden")) << result.standard_output;
  EXPECT_FALSE(directory.exists("veltmora.aur"));
  EXPECT_FALSE(directory.exists("veltmora.aus"));
  EXPECT_FALSE(directory.exists("veltmora.aut"));
}

TEST(BinaryFiles, ADirectoryNamedLikeAListIsError75) {
  TempDirectory directory;
  directory.write("veltmora.out", "a.txt\r\n");
  directory.write("veltmora.aut", "");
  ::unlink(directory.file("veltmora.aut").c_str());
  ::mkdir(directory.file("veltmora.aut").c_str(), 0755);
  test_support::ChildResult result = run_program(directory);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_TRUE(reports(result, "Pfad-/Datei-Zugriffsfehler")) << result.standard_output;
  EXPECT_EQ(directory.read("veltmora.aur"), "");
  EXPECT_EQ(directory.read("veltmora.aus"), "");
}

}  // namespace
