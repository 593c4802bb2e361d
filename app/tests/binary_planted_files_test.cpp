// The real program with the bundled interpreter in a directory where the work
// files' names were taken beforehand: by something that is not a regular
// file (a symbolic link, a FIFO, a device), which ends the run with its
// report, in time, with nothing read or written through it; or by another
// spelling of the name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/report_text.h"
#include "tests/support/temp_directory.h"

namespace {

using test_support::TempDirectory;

struct PlantedCase {
  const char* name;
  const char* work_file;
  enum Kind { link_outside, dangling_link, read_only_link_outside, fifo, device } kind;
  // A planted listing other than a device is refused by the interpreter
  // already, a failed command; a planted list by the program's opening.
  const char* report = "Pfad-/Datei-Zugriffsfehler";
};

constexpr const char* failed_command = "Unzul\x84ssiger Funktionsaufruf";

class BinaryPlantedFile : public ::testing::TestWithParam<PlantedCase> {};

TEST_P(BinaryPlantedFile, IsAccessDeniedAndNothingGoesThroughIt) {
  const PlantedCase& c = GetParam();
  TempDirectory outside;
  outside.write("target", "outside bytes\r\n");
  TempDirectory directory;
  directory.write("a.txt", "");
  const std::string planted = directory.file(c.work_file);
  switch (c.kind) {
    case PlantedCase::link_outside:
      ASSERT_EQ(::symlink(outside.file("target").c_str(), planted.c_str()), 0);
      break;
    case PlantedCase::dangling_link:
      ASSERT_EQ(::symlink(outside.file("new").c_str(), planted.c_str()), 0);
      break;
    case PlantedCase::read_only_link_outside:
      ::chmod(outside.file("target").c_str(), 0444);
      ASSERT_EQ(::symlink(outside.file("target").c_str(), planted.c_str()), 0);
      break;
    case PlantedCase::fifo: ASSERT_EQ(::mkfifo(planted.c_str(), 0666), 0); break;
    case PlantedCase::device:
      // The same device as /dev/zero, which a reader would read forever.
      if (::mknod(planted.c_str(), S_IFCHR | 0666, makedev(1, 5)) != 0)
        GTEST_SKIP() << "no right to make a device node here";
      break;
  }
  test_support::ChildRun run;
  run.arguments = {"-s", "KILL", "60", VELTMORA_BINARY, "*.txt"};
  run.directory = directory.path();
  test_support::ChildResult result = test_support::run_child("/usr/bin/timeout", run);
  EXPECT_EQ(result.exit_status, 1) << result.standard_output << result.standard_error;
  EXPECT_NE(
      result.standard_output.find("\r\n" + std::string(c.report) + test_support::location_clause),
      std::string::npos)
      << result.standard_output;
  EXPECT_EQ(outside.read("target"), "outside bytes\r\n");
  EXPECT_FALSE(outside.exists("new"));
  for (const char* list : {"veltmora.aur", "veltmora.aus", "veltmora.aut"}) {
    struct stat info {};
    if (::lstat(directory.file(list).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    EXPECT_EQ(directory.read(list).find("outside"), std::string::npos) << list;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Planted, BinaryPlantedFile,
    ::testing::Values(
        PlantedCase{"AusListLinkedOutside", "veltmora.aus", PlantedCase::link_outside},
        PlantedCase{"AutListDanglingLink", "veltmora.aut", PlantedCase::dangling_link},
        PlantedCase{"ListingLinkedToAReadOnlyFile", "veltmora.out",
                    PlantedCase::read_only_link_outside, failed_command},
        PlantedCase{"ListingAFifo", "veltmora.out", PlantedCase::fifo, failed_command},
        PlantedCase{"AurListAFifo", "veltmora.aur", PlantedCase::fifo},
        PlantedCase{"ListingADevice", "veltmora.out", PlantedCase::device}),
    [](const ::testing::TestParamInfo<PlantedCase>& param_info) { return param_info.param.name; });

// Upper-case spellings of the work files beside the lower-case ones: the
// interpreter writes veltmora.out as the listing command spells it, and the
// program reads that one and writes the lower-case lists, whatever else
// stands there.
TEST(BinaryTwoSpellings, TheProgramReadsTheListingTheInterpreterWrote) {
  TempDirectory directory;
  directory.write("a.txt", "");
  directory.write("veltmora.out", "");
  directory.write("VELTMORA.OUT", "stale.txt\r\n");
  directory.write("VELTMORA.AUS", "upper\r\n");
  directory.write("veltmora.aus", "lower\r\n");
  test_support::ChildRun run;
  run.arguments = {"*.txt"};
  run.directory = directory.path();
  test_support::ChildResult result = test_support::run_child(VELTMORA_BINARY, run);
  EXPECT_EQ(result.exit_status, 0) << result.standard_output;
  EXPECT_EQ(directory.read("veltmora.out"), "a.txt\r\n");
  EXPECT_EQ(directory.read("VELTMORA.OUT"), "stale.txt\r\n");
  EXPECT_EQ(directory.read("veltmora.aus"), "ren \"a.txt\" \"a.txt\"\r\n");
  EXPECT_EQ(directory.read("VELTMORA.AUS"), "upper\r\n");
  EXPECT_EQ(directory.read("veltmora.aut"), "exe \"a.txt\"\r\n");
}

}  // namespace
