// The real program on real files and real faults. COMSPEC names a command
// that makes each test's own listing file its own, so that one is read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/child_process.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_directory.h"

namespace {

using test_support::TempDirectory;

test_support::ChildResult run_program(const TempDirectory& directory,
                                      const std::string& limit_file_size = "") {
  test_support::ChildRun run;
  run.arguments = {"*.txt"};
  run.directory = directory.path();
  run.environment = {"COMSPEC=" VELTMORA_KEEP_LISTING};
  if (limit_file_size.empty()) return test_support::run_child(VELTMORA_BINARY, run);
  // The size limit is set by the shell, then the program replaces it.
  run.arguments = {"-c", "ulimit -f " + limit_file_size + " && exec " VELTMORA_BINARY " '*.txt'"};
  return test_support::run_child("/bin/sh", run);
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

TEST(BinaryFiles, AReadOnlyAusListIsError75AndCutsOnlyTheAurList) {
  TempDirectory directory;
  directory.write("veltmora.out", "a.txt\r\n");
  directory.write("veltmora.aur", "old aur");
  directory.write("veltmora.aus", "old aus");
  directory.write("veltmora.aut", "old aut");
  ::chmod(directory.file("veltmora.aus").c_str(), 0444);
  test_support::ChildResult result = run_program(directory);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_TRUE(reports(result, "Pfad-/Datei-Zugriffsfehler")) << result.standard_output;
  EXPECT_EQ(directory.read("veltmora.aur"), "");
  EXPECT_EQ(directory.read("veltmora.aus"), "old aus");
  EXPECT_EQ(directory.read("veltmora.aut"), "old aut");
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

std::string listing_of(int names) {
  std::string listing;
  for (int i = 0; i < names; ++i) listing += "name " + std::to_string(i) + ".txt\r\n";
  return listing;
}

std::string aur_of(int names) {
  std::string aur;
  for (int i = 0; i < names; ++i) {
    std::string q = "\"name " + std::to_string(i) + ".txt\"";
    aur += "ren " + q + " - " + q + " " + q + "\r\n";
  }
  return aur;
}

TEST(BinaryFiles, AFileSizeLimitIsError61AndKeepsTheBlocksBeforeTheFailingOne) {
  TempDirectory directory;
  directory.write("veltmora.out", listing_of(200));
  test_support::ChildResult result = run_program(directory, "4");
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_TRUE(reports(result, "Diskette/Festplatte voll")) << result.standard_output;
  std::string aur = directory.read("veltmora.aur");
  // The limit is 4 blocks of 512 or of 1024 bytes, as the shell counts.
  EXPECT_TRUE(aur.size() == 2048 || aur.size() == 4096) << aur.size();
  EXPECT_EQ(aur, aur_of(200).substr(0, aur.size()));
}

TEST(BinaryFiles, AFullDiskIsError61) {
  TempDirectory directory;
  directory.write("veltmora.out", listing_of(50));
  test_support::FileOnSmallDisk full(directory.file("veltmora.aur"), 0);
  if (!full.mounted()) GTEST_SKIP() << "no right to mount a small disk";
  test_support::ChildResult result = run_program(directory);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_TRUE(reports(result, "Diskette/Festplatte voll")) << result.standard_output;
  // The lists opened after it are closed in order at the end, written out.
  EXPECT_EQ(directory.read("veltmora.aut").substr(0, 19), "exe \"name 0.txt\"\r\ne");
}

}  // namespace
