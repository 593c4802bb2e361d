// Names that could break a listing or a shell: they are listed byte for
// byte, selected literally, and never make anything run or get written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>

#include "interpreter/tests/support/expand.h"
#include "interpreter/tests/support/run_interpreter.h"
#include "tests/support/report_text.h"
#include "tests/support/temp_directory.h"

namespace veltmora::cmd {
namespace {

using namespace test_support;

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

  TempDirectory dir;
  std::vector<std::string> before;
};

TEST_F(HostileNames, ListedByteForByteWithLineEndNamesLeftOut) {
  const RunResult run = run_command(dir.path(), "dir /b /o:n");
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
  const RunResult run = run_command(dir.path(), "dir " + GetParam().pattern + " /b /o:n");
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
  const RunResult run = run_command(dir.path(), "dir *name /b");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("cr\\rname"), std::string::npos);
  EXPECT_NE(run.err.find("lf\\nname"), std::string::npos);
  EXPECT_TRUE(run.err.ends_with("veltmora-cmd: Datei nicht gefunden\n"));
}

TEST(HostileEndMark, ANameHoldingTheEndMarkIsLeftOutAndTheNamesAfterItStay) {
  TempDirectory dir;
  dir.add({"a",
           "end\x1A"
           "mark",
           "z", "sub\x1A/f"});
  const RunResult run = run_command(dir.path(), "dir /s /b /o:n");
  EXPECT_EQ(run.out, expand("{root}\\a\r\n{root}\\z\r\n", dir.dos_root()));
  // One message each, in the order the directory gives them; the directory is not entered.
  const std::string file = "veltmora-cmd: Name mit Dateiendezeichen ausgelassen - " +
                           dir.dos_root() + "\\end\\x1Amark\n";
  const std::string directory =
      "veltmora-cmd: Name mit Dateiendezeichen ausgelassen - " + dir.dos_root() + "\\sub\\x1A\n";
  EXPECT_TRUE(run.err == file + directory || run.err == directory + file) << run.err;
}

TEST(HostileDirectories, WalkedWithTheirNamesExceptThoseWithLineEnds) {
  TempDirectory dir;
  dir.add({"my docs & more/f", "bad\ndir/g"});
  const RunResult run = run_command(dir.path(), "dir /s /b /o:n /a:-d");
  EXPECT_EQ(run.out, expand("{root}\\my docs & more\\f\r\n", dir.dos_root()));
  EXPECT_EQ(run.err, expand("veltmora-cmd: Name mit Zeilenende ausgelassen - {root}\\bad\\ndir\n",
                            dir.dos_root()));
}

TEST(HostileDirectories, ACurrentDirectoryWithALineEndGivesNoFullPaths) {
  TempDirectory dir;
  dir.add({"bad\rplace/f"});
  const RunResult walked = run_command(dir.file("bad\rplace"), "dir /s /b");
  EXPECT_EQ(walked.out, "");
  EXPECT_EQ(walked.exit_code, 1);
  EXPECT_EQ(walked.err,
            expand("veltmora-cmd: Name mit Zeilenende ausgelassen - {root}\\bad\\rplace\n"
                   "veltmora-cmd: Datei nicht gefunden\n",
                   dir.dos_root()));
  // Bare names alone carry no path, so they are listed.
  EXPECT_EQ(run_command(dir.file("bad\rplace"), "dir /b").out, "f\r\n");
}

// Bytes that a terminal takes for commands: ESC sequences, and the C1
// controls as UTF-8 (C2 9B is CSI) or as lone bytes.
const std::vector<std::string> terminal_commands = {"esc\x1B[2J", "csi\302\2332J", "raw\2332J"};
const std::vector<std::string> shown_escaped = {"esc\\x1B[2J", "csi\\xC2\\x9B2J", "raw\\x9B2J"};

TEST(HostileTerminal, MessagesShowControlAndC1BytesEscaped) {
  TempDirectory dir;
  for (const std::string& name : terminal_commands) dir.add({name + "\n\xC3\xBC"});
  const RunResult run = run_command(dir.path(), "dir /b", {"LC_ALL=C.UTF-8"});
  for (const std::string& shown : shown_escaped)
    EXPECT_NE(run.err.find(" - " + dir.dos_root() + "\\" + shown + "\\n\xC3\xBC\n"),
              std::string::npos)
        << run.err;
  EXPECT_EQ(run.err.find('\x1B'), std::string::npos);
  EXPECT_EQ(run.err.find('\x9B'), std::string::npos);
}

// A pseudo-terminal in raw mode, so that what is written arrives unchanged.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    name_ = ::ptsname(master_);
    slave_ = ::open(name_.c_str(), O_RDWR | O_NOCTTY);
    termios mode{};
    ::tcgetattr(slave_, &mode);
    ::cfmakeraw(&mode);
    ::tcsetattr(slave_, TCSANOW, &mode);
    ::fcntl(master_, F_SETFL, O_NONBLOCK);
  }
  ~PseudoTerminal() {
    ::close(slave_);
    ::close(master_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool open() const { return slave_ >= 0; }
  // The DOS path of the terminal's device: "\dev\pts\3".
  std::string dos_name() const {
    std::string dos = name_;
    std::replace(dos.begin(), dos.end(), '/', '\\');
    return dos;
  }
  // Everything written to it so far.
  std::string drain() const {
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(master_, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    return bytes;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string name_;
};

TEST(HostileTerminal, AListingOnATerminalShowsNamesEscapedAndAFileGetsTheBytes) {
  TempDirectory dir;
  for (const std::string& name : terminal_commands) dir.add({name});
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.open());
  for (const char* form : {"/b", "/a:-d"}) {  // bare and long form
    const RunResult run =
        run_command(dir.path(), std::string("dir /o:n ") + form + " >" + terminal.dos_name(),
                    {"LC_ALL=C.UTF-8"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const std::string shown = terminal.drain();
    for (const std::string& name : shown_escaped)
      EXPECT_NE(shown.find(name + "\r\n"), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\x1B'), std::string::npos) << form;
    EXPECT_EQ(shown.find('\x9B'), std::string::npos) << form;
  }
  // A terminal that does not speak UTF-8 takes every byte 80h-9Fh for a C1
  // control; a letter from A0h up stays.
  dir.add({"\xC3\x9C.txt", "\xC3\xBC.txt"});
  run_command(dir.path(), "dir /o:n /b >" + terminal.dos_name(), {"LC_ALL=C"});
  const std::string shown = terminal.drain();
  EXPECT_NE(shown.find("\xC3\\x9C.txt\r\n\xC3\xBC.txt\r\n"), std::string::npos) << shown;
  const RunResult to_file = run_command(dir.path(), "dir /o:n /b >out", {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(dir.read("out"), crlf({"csi\302\2332J", "esc\x1B[2J", "out", "raw\2332J",
                                   "\xC3\x9C.txt", "\xC3\xBC.txt"}));
}

// An editor that read the list as Latin-1 saves a new name typed as UTF-8
// in Latin-1: the plan shows its bytes escaped, never raw for the terminal
// to swallow, and the check warns. A name that was no UTF-8 before gets no
// warning for staying so.
TEST(HostileCharset, ANewNameOutsideTheLocalesCharacterSetIsEscapedAndWarnedOf) {
  TempDirectory dir;
  dir.write("\xC3\x84rger.jpg", "x");
  dir.write("old\xE4.jpg", "y");
  dir.write("veltmora.aus",
            "ren \"\xC3\x84rger.jpg\" \"\xC4rger.jpg\"\r\nren \"old\xE4.jpg\" \"new\xE4.jpg\"\r\n");
  const RunResult run =
      run_interpreter(dir.path(), {"--dry-run", dir.file("veltmora.aus")}, {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("\"\xC3\x84rger.jpg\" -> \"\\xC4rger.jpg\"\n"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\"old\\xE4.jpg\" -> \"new\\xE4.jpg\"\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.err,
            "veltmora-cmd: Zeile 1: Warnung: Neuer Name nicht in UTF-8, der alte schon - "
            "\\xC4rger.jpg\n");
}

}  // namespace
}  // namespace veltmora::cmd
