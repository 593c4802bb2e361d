// Names that could break a listing or a shell: they are listed byte for
// byte, selected literally, and never make anything run or get written.
#include <gtest/gtest.h>

#include "expand.h"
#include "run_interpreter.h"
#include "temp_tree.h"

namespace veltmora::cmd::testing {
namespace {

const std::string long_name = std::string(251, 'L') + ".txt";  // 255 bytes, the Linux limit

std::vector<std::string> hostile_names() {
  return {"a b.txt",        "\"q\".txt",     "x&y",         "p|q",          "r>s",
          "100%",           "semi;colon",    "-rf",         "--help",       "it's",
          "$(touch pwned)", "`touch pwned`", "back\\slash", "\xC3\xBC.txt", "\xFF\xFE.bin",
          long_name,        "cr\rname",      "lf\nname"};
}

class HostileNames : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.add(hostile_names());
    before = dir.names();
  }
  void TearDown() override { EXPECT_EQ(dir.names(), before) << "a file appeared or went"; }

  TempTree dir;
  std::vector<std::string> before;
};

TEST_F(HostileNames, ListedByteForByteWithLineEndNamesLeftOut) {
  const RunResult run = run_command(dir.root(), "dir /b /o:n");
  EXPECT_EQ(run.out, crlf({"\"q\".txt", "$(touch pwned)", "--help", "-rf", "100%", "a b.txt",
                           "back\\slash", "it's", long_name, "p|q", "r>s", "semi;colon", "x&y",
                           "`touch pwned`", "\xC3\xBC.txt", "\xFF\xFE.bin"}));
  EXPECT_EQ(run.exit_code, 0);
  // One line each, in the order the directory gives them.
  const std::string cr =
      "veltmora-cmd: Name mit Zeilenende ausgelassen - " + dir.dos_root() + "\\cr\\rname\n";
  const std::string lf =
      "veltmora-cmd: Name mit Zeilenende ausgelassen - " + dir.dos_root() + "\\lf\\nname\n";
  EXPECT_TRUE(run.err == cr + lf || run.err == lf + cr) << run.err;
}

struct SelectCase {
  std::string pattern;
  std::string expected;
};

void PrintTo(const SelectCase& c, std::ostream* os) { *os << c.pattern; }

class HostileSelect : public HostileNames, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(HostileSelect, PatternSelectsTheNameLiterally) {
  const RunResult run = run_command(dir.root(), "dir " + GetParam().pattern + " /b /o:n");
  EXPECT_EQ(run.out, GetParam().expected + "\r\n");
  EXPECT_EQ(run.exit_code, 0) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Names, HostileSelect,
    ::testing::Values(SelectCase{"\"a b.txt\"", "a b.txt"}, SelectCase{"?q?.txt", "\"q\".txt"},
                      SelectCase{"\"x&y\"", "x&y"}, SelectCase{"\"p|q\"", "p|q"},
                      SelectCase{"\"r>s\"", "r>s"}, SelectCase{"100%", "100%"},
                      SelectCase{"semi;colon", "semi;colon"}, SelectCase{"-rf", "-rf"},
                      SelectCase{"--HELP", "--help"}, SelectCase{"it's", "it's"},
                      SelectCase{"\"$(touch pwned)\"", "$(touch pwned)"},
                      SelectCase{"`touch*", "`touch pwned`"},
                      SelectCase{"back?slash", "back\\slash"}, SelectCase{"?.txt", "\xC3\xBC.txt"},
                      SelectCase{"??.bin", "\xFF\xFE.bin"}, SelectCase{"L*.TXT", long_name}));

TEST_F(HostileNames, NamesWithLineEndsAreNeverFound) {
  const RunResult run = run_command(dir.root(), "dir *name /b");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("cr\\rname"), std::string::npos);
  EXPECT_NE(run.err.find("lf\\nname"), std::string::npos);
  EXPECT_TRUE(run.err.ends_with("veltmora-cmd: Datei nicht gefunden\n"));
}

TEST(HostileEndMark, ANameHoldingTheEndMarkIsLeftOutAndTheNamesAfterItStay) {
  TempTree dir;
  dir.add({"a",
           "end\x1A"
           "mark",
           "z", "sub\x1A/f"});
  const RunResult run = run_command(dir.root(), "dir /s /b /o:n");
  EXPECT_EQ(run.out, expand("{root}\\a\r\n{root}\\z\r\n", dir.dos_root()));
  // One message each, in the order the directory gives them; the directory is not entered.
  const std::string file = "veltmora-cmd: Name mit Dateiendezeichen ausgelassen - " +
                           dir.dos_root() + "\\end\\x1Amark\n";
  const std::string directory =
      "veltmora-cmd: Name mit Dateiendezeichen ausgelassen - " + dir.dos_root() + "\\sub\\x1A\n";
  EXPECT_TRUE(run.err == file + directory || run.err == directory + file) << run.err;
}

TEST(HostileDirectories, WalkedWithTheirNamesExceptThoseWithLineEnds) {
  TempTree dir;
  dir.add({"my docs & more/f", "bad\ndir/g"});
  const RunResult run = run_command(dir.root(), "dir /s /b /o:n /a:-d");
  EXPECT_EQ(run.out, expand("{root}\\my docs & more\\f\r\n", dir.dos_root()));
  EXPECT_EQ(run.err, expand("veltmora-cmd: Name mit Zeilenende ausgelassen - {root}\\bad\\ndir\n",
                            dir.dos_root()));
}

TEST(HostileDirectories, ACurrentDirectoryWithALineEndGivesNoFullPaths) {
  TempTree dir;
  dir.add({"bad\rplace/f"});
  const RunResult walked = run_command(dir.path("bad\rplace"), "dir /s /b");
  EXPECT_EQ(walked.out, "");
  EXPECT_EQ(walked.exit_code, 1);
  EXPECT_EQ(walked.err,
            expand("veltmora-cmd: Name mit Zeilenende ausgelassen - {root}\\bad\\rplace\n"
                   "veltmora-cmd: Datei nicht gefunden\n",
                   dir.dos_root()));
  // Bare names alone carry no path, so they are listed.
  EXPECT_EQ(run_command(dir.path("bad\rplace"), "dir /b").out, "f\r\n");
}

}  // namespace
}  // namespace veltmora::cmd::testing
