// Output redirection: which file gets the listing, and that it exists
// before the directory is read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "expand.h"
#include "run_interpreter.h"
#include "tests/support/report_text.h"
#include "tests/support/temp_directory.h"

namespace veltmora::cmd {
namespace {

using namespace test_support;

// The directory starts with "a.txt" alone, so the second line can only come from a target created
// before the read.
TEST(Redirection, TargetIsCreatedFirstAndListsItself) {
  TempDirectory dir;
  dir.add({"a.txt"});
  const RunResult run = run_command(dir.path(), "dir /b /o:n >out.txt");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(dir.read("out.txt"), crlf({"a.txt", "out.txt"}));
}

struct TargetCase {
  // Files written before the run; names that differ only in letter case may stand side by side.
  std::vector<std::string> existing;
  std::string redirection;
  std::string receiving_file;  // relative path that ends up holding the listing
};

void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.redirection; }

class TargetNameTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(TargetNameTest, WritesTheListingToTheMappedFile) {
  TempDirectory dir;
  dir.add({"sub/", "a.log"});
  // The stale line serves two checks: the receiving file must lose it, and every other file must
  // keep it.
  for (const std::string& name : GetParam().existing) dir.write(name, "stale\r\n");
  const RunResult run =
      run_command(dir.path(), expand("dir a.log /b " + GetParam().redirection, dir.dos_root()));
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(dir.read(GetParam().receiving_file), "a.log\r\n");
  // No other file is created or touched.
  for (const std::string& name : GetParam().existing) {
    if (name != GetParam().receiving_file) {
      EXPECT_EQ(dir.read(name), "stale\r\n") << name;
    }
  }
}

// Where neither the exact nor the lower-case spelling exists, byte order decides: for ">out.TXT",
// "OUT.TXT" comes before "Out.txt" because 'U' is 0x55 and 'u' is 0x75. In ">SUB\\List.TXT" the
// existing directory "sub" is found whatever its case, and the new file gets a lower-case name.
// "C:abs.out", without a backslash, means the current directory.
INSTANTIATE_TEST_SUITE_P(
    Names, TargetNameTest,
    ::testing::Values(
        TargetCase{{}, ">out", "out"}, TargetCase{{}, "> out", "out"},
        TargetCase{{}, ">VELTMORA.OUT", "veltmora.out"},  // a new file gets a lower-case name
        TargetCase{{"Out.TXT"}, ">OUT.txt", "Out.TXT"},   // an existing one keeps its spelling
        TargetCase{{"OUT.TXT", "out.txt"}, ">OUT.TXT", "OUT.TXT"},  // exact spelling first
        TargetCase{{"OUT.TXT", "out.txt"}, ">Out.Txt", "out.txt"},  // then the all-lower-case one
        TargetCase{{"Out.txt", "OUT.TXT"}, ">out.TXT", "OUT.TXT"},  // then the first in byte order
        TargetCase{{}, ">SUB\\List.TXT", "sub/list.txt"},
        TargetCase{{}, ">{root}\\abs.out", "abs.out"}, TargetCase{{}, ">C:abs.out", "abs.out"},
        TargetCase{{}, ">\"my list.txt\"", "my list.txt"},
        TargetCase{{}, ">first >second", "second"}));

// The last redirection also sets the mode: ">>second" appends, which for a missing file means
// creating it.
TEST(Redirection, OnlyTheLastTargetIsCreated) {
  TempDirectory dir;
  dir.add({"a.log"});
  run_command(dir.path(), "dir a.log /b >first >>second");
  EXPECT_FALSE(dir.exists("first"));
  EXPECT_EQ(dir.read("second"), "a.log\r\n");
}

// The second half appends to a file that does not exist yet; it is created with a lower-case name,
// just as with a single arrow.
TEST(Redirection, DoubleArrowAppends) {
  TempDirectory dir;
  dir.add({"a.log"});
  dir.write("log", "old\r\n");
  EXPECT_EQ(run_command(dir.path(), "dir a.log /b >>log").exit_code, 0);
  EXPECT_EQ(dir.read("log"), "old\r\na.log\r\n");
  EXPECT_EQ(run_command(dir.path(), "dir a.log /b >>NEW.LOG").exit_code, 0);
  EXPECT_EQ(dir.read("new.log"), "a.log\r\n");
}

TEST(Redirection, NoStaleListingSurvivesARefusalOrAnEmptyResult) {
  TempDirectory dir;
  dir.add({"a.log"});
  for (const std::string command :
       {"dir /x >out", "dir | more >out", "del *.* >out", "dir *.zzz /b >out"}) {
    // Written anew in each round, since the command before has emptied the file.
    dir.write("out", "stale listing\r\n");
    const RunResult run = run_command(dir.path(), command);
    EXPECT_NE(run.exit_code, 0) << command;
    // The target has to be emptied, not removed, so its existence is checked apart from its
    // content.
    EXPECT_TRUE(dir.exists("out")) << command;
    EXPECT_EQ(dir.read("out"), "") << command;
  }
}

// The message is only the start of the text after the program's name, so whatever follows it is
// left open.
struct FailureCase {
  std::string redirection;
  std::string message;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.redirection; }

class TargetFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(TargetFailureTest, RefusesAndCreatesNothing) {
  TempDirectory dir;
  dir.add({"a.log", "sub/"});
  dir.write("ro", "kept");
  // Root may open a file for writing whatever its mode bits say, so under root the refusal cannot
  // come from a failing open.
  ASSERT_EQ(::chmod(dir.file("ro").c_str(), 0444), 0);
  const std::vector<std::string> before = dir.names();
  const RunResult run = run_command(dir.path(), "dir /b " + GetParam().redirection);
  // A target that cannot be used gives 3; a command that is refused gives 2.
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(run.err.starts_with("veltmora-cmd: " + GetParam().message)) << run.err;
  EXPECT_EQ(dir.names(), before);
  // The names would not show a file that was truncated or appended to, so its bytes are checked as
  // well.
  EXPECT_EQ(dir.read("ro"), "kept");
}

// "a.log\\out" uses a file as a directory, and "sub" names a directory as the target. ">RO" has to
// find "ro" in spite of the letter case; creating a new file beside it would change the names.
INSTANTIATE_TEST_SUITE_P(
    Failures, TargetFailureTest,
    ::testing::Values(FailureCase{">nodir\\out", "Pfad nicht gefunden"},
                      FailureCase{">a.log\\out", "Pfad nicht gefunden"},
                      FailureCase{">D:\\out", "Ungültiges Laufwerk"},
                      FailureCase{">*.out", "Ungültiger Dateiname"},
                      FailureCase{">sub\\", "Ungültiger Dateiname"},
                      FailureCase{">sub", "Zugriff verweigert"},
                      FailureCase{">RO", "Zugriff verweigert"},  // read-only, for root as well
                      FailureCase{">>ro", "Zugriff verweigert"}));

// A target planted in the directory: a symbolic link (to a file outside, or
// dangling), a FIFO or a socket is refused and nothing is written through it;
// a character device such as /dev/null stays allowed.
TEST(Redirection, RefusesLinksFifosAndSocketsAsTargets) {
  // Both arrows get the whole set of targets, built afresh, because truncating and appending could
  // differ in what they let through.
  for (const std::string redirection : {">", ">>"}) {
    TempDirectory outside;
    outside.write("secret", "outside bytes");
    TempDirectory dir;
    dir.add({"a.log"});
    std::filesystem::create_symlink(outside.file("secret"), dir.file("link"));
    std::filesystem::create_symlink(outside.file("planted"), dir.file("dangling"));
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0666), 0);
    // Both ends held open, so that a writer would not wait but be seen.
    const int fifo = ::open(dir.file("fifo").c_str(), O_RDWR | O_NONBLOCK);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socket_path = dir.file("socket");
    // Strictly less, so that at least one zero byte of the zero-initialised address is left to end
    // the path; the copy below brings no terminator.
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    std::copy(socket_path.begin(), socket_path.end(), address.sun_path);
    // Binding is what creates the socket's entry in the directory.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    for (const std::string target : {"link", "dangling", "fifo", "socket"}) {
      const RunResult run = run_command(dir.path(), "dir /b a.log " + redirection + target);
      EXPECT_EQ(run.exit_code, 3) << redirection << target;
      EXPECT_TRUE(run.err.starts_with("veltmora-cmd: Zugriff verweigert")) << run.err;
    }
    ::close(sock);
    char byte = 0;
    // The descriptor is itself a writer, so an empty FIFO gives -1 at once instead of 0 for end of
    // file; a byte that got in would give 1.
    EXPECT_EQ(::read(fifo, &byte, 1), -1) << "bytes went into the FIFO";
    ::close(fifo);
    EXPECT_EQ(outside.read("secret"), "outside bytes");
    // Opening a dangling link with O_CREAT would create the file it points to.
    EXPECT_FALSE(outside.exists("planted"));
    const RunResult to_null =
        run_command(dir.path(), "dir /b a.log " + redirection + "\\dev\\null");
    EXPECT_EQ(to_null.exit_code, 0) << to_null.err;
  }
}

}  // namespace
}  // namespace veltmora::cmd
