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

#include "interpreter/tests/support/expand.h"
#include "interpreter/tests/support/run_interpreter.h"
#include "tests/support/report_text.h"
#include "tests/support/temp_directory.h"

namespace veltmora::cmd {
namespace {

using namespace test_support;

TEST(Redirection, TargetIsCreatedFirstAndListsItself) {
  TempDirectory dir;
  dir.add({"a.txt"});
  const RunResult run = run_command(dir.path(), "dir /b /o:n >out.txt");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(dir.read("out.txt"), crlf({"a.txt", "out.txt"}));
}

struct TargetCase {
  std::vector<std::string> existing;
  std::string redirection;
  std::string receiving_file;  // relative path that ends up holding the listing
};

void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.redirection; }

class TargetNameTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(TargetNameTest, WritesTheListingToTheMappedFile) {
  TempDirectory dir;
  dir.add({"sub/", "a.log"});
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

// When the listing reads the target's directory, the target it lists is the
// file it writes: once, in its place in the order, as it stands once opened.
struct ListedTargetCase {
  std::vector<std::pair<std::string, std::string>> existing;  // names and bytes
  std::string command;
  std::string receiving_file;
  std::vector<std::string> listing;
};

void PrintTo(const ListedTargetCase& c, std::ostream* os) { *os << c.command; }

class ListedTargetTest : public ::testing::TestWithParam<ListedTargetCase> {};

TEST_P(ListedTargetTest, ListsTheFileWrittenOnce) {
  TempDirectory dir;
  dir.write("a.txt", "a");
  dir.write("z.txt", std::string(100, 'z'));
  std::vector<std::string> names = {"a.txt", "z.txt", GetParam().receiving_file};
  for (const auto& [name, bytes] : GetParam().existing) {
    dir.write(name, bytes);
    names.push_back(name.substr(0, name.find('/')));
  }
  const RunResult run = run_command(dir.path(), GetParam().command);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(dir.read(GetParam().receiving_file), crlf(GetParam().listing));
  for (const auto& [name, bytes] : GetParam().existing) {
    if (name != GetParam().receiving_file) {
      EXPECT_EQ(dir.read(name), bytes) << name;
    }
  }
  // No other spelling of the target is created.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  EXPECT_EQ(dir.names(), names);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ListedTargetTest,
    ::testing::Values(
        // A new file, in lower case, in its place.
        ListedTargetCase{
            {}, "dir /b /o:n >VELTMORA.OUT", "veltmora.out", {"a.txt", "veltmora.out", "z.txt"}},
        // Another spelling found by the listing's read is the one written.
        ListedTargetCase{{{"VELTMORA.Out", "stale"}},
                         "dir /b /o:n >veltmora.out",
                         "VELTMORA.Out",
                         {"a.txt", "VELTMORA.Out", "z.txt"}},
        ListedTargetCase{{{"Veltmora.OUT", "stale"}, {"VELTMORA.Out", "stale"}},
                         "dir /b /o:n >veltmora.OUT",
                         "VELTMORA.Out",
                         {"a.txt", "VELTMORA.Out", "Veltmora.OUT", "z.txt"}},
        ListedTargetCase{{{"veltmora.out", "stale"}},
                         "dir /b /o:n >VELTMORA.OUT",
                         "veltmora.out",
                         {"a.txt", "veltmora.out", "z.txt"}},
        // Sorted as truncated: 0 bytes before a.txt's 1.
        ListedTargetCase{{{"VELTMORA.Out", std::string(50, 's')}},
                         "dir /b /o:s >veltmora.out",
                         "VELTMORA.Out",
                         {"VELTMORA.Out", "a.txt", "z.txt"}},
        // The pattern and the hidden rule apply to it as to any entry.
        ListedTargetCase{{}, "dir *.txt /b /o:n >VELTMORA.OUT", "veltmora.out", {"a.txt", "z.txt"}},
        ListedTargetCase{{}, "dir /b /o:n >.LIST", ".list", {"a.txt", "z.txt"}},
        ListedTargetCase{{}, "dir /b /o:n /a >.LIST", ".list", {".list", "a.txt", "z.txt"}},
        // The first of two directories read.
        ListedTargetCase{{{"sub/b.txt", ""}},
                         "dir * sub\\* /b /o:n >OUT",
                         "out",
                         {"a.txt", "b.txt", "out", "sub", "z.txt"}}));

// The long form counts and sizes the target as it stands once opened.
TEST(Redirection, TheLongFormCountsTheTargetOnceAsOpened) {
  for (const std::string stale : {"", "VELTMORA.Out"}) {
    TempDirectory dir;
    dir.write("a.txt", "a");
    dir.write("z.txt", std::string(100, 'z'));
    if (!stale.empty()) dir.write(stale, "stale bytes");
    const RunResult run = run_command(dir.path(), "dir /o:n >veltmora.out");
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const std::string written = dir.read(stale.empty() ? "veltmora.out" : stale);
    EXPECT_NE(written.find("         3 Datei(en)             101 Bytes\r\n"), std::string::npos)
        << written;
  }
}

TEST(Redirection, OnlyTheLastTargetIsCreated) {
  TempDirectory dir;
  dir.add({"a.log"});
  run_command(dir.path(), "dir a.log /b >first >>second");
  EXPECT_FALSE(dir.exists("first"));
  EXPECT_EQ(dir.read("second"), "a.log\r\n");
}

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
    dir.write("out", "stale listing\r\n");
    const RunResult run = run_command(dir.path(), command);
    EXPECT_NE(run.exit_code, 0) << command;
    EXPECT_TRUE(dir.exists("out")) << command;
    EXPECT_EQ(dir.read("out"), "") << command;
  }
}

struct FailureCase {
  std::string redirection;
  std::string message;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.redirection; }

class TargetFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(TargetFailureTest, RefusesAndCreatesNothing) {
  TempDirectory dir;
  dir.add({"a.log", "sub/", "Listed/"});
  dir.write("ro", "kept");
  ASSERT_EQ(::chmod(dir.file("ro").c_str(), 0444), 0);
  dir.write("Read.Only", "kept");
  ASSERT_EQ(::chmod(dir.file("Read.Only").c_str(), 0444), 0);
  const std::vector<std::string> before = dir.names();
  const RunResult run = run_command(dir.path(), "dir /b " + GetParam().redirection);
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(run.err.starts_with("veltmora-cmd: " + GetParam().message)) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_EQ(dir.names(), before);
  EXPECT_EQ(dir.read("ro"), "kept");
  EXPECT_EQ(dir.read("Read.Only"), "kept");
}

INSTANTIATE_TEST_SUITE_P(
    Failures, TargetFailureTest,
    ::testing::Values(FailureCase{">nodir\\out", "Pfad nicht gefunden"},
                      FailureCase{">a.log\\out", "Pfad nicht gefunden"},
                      FailureCase{">D:\\out", "Ungültiges Laufwerk"},
                      FailureCase{">*.out", "Ungültiger Dateiname"},
                      FailureCase{">sub\\", "Ungültiger Dateiname"},
                      FailureCase{">sub", "Zugriff nicht gestattet"},
                      FailureCase{">RO", "Zugriff nicht gestattet"},  // read-only, for root as well
                      FailureCase{">>ro", "Zugriff nicht gestattet"},
                      // spellings found by the listing's own read
                      FailureCase{"/o:n >listed", "Zugriff nicht gestattet"},
                      FailureCase{"/o:n >read.only", "Zugriff nicht gestattet"}));

// A target planted in the directory: a symbolic link (to a file outside, or
// dangling), a FIFO or a socket is refused and nothing is written through it;
// a character device such as /dev/null stays allowed.
TEST(Redirection, RefusesLinksFifosAndSocketsAsTargets) {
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
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    std::copy(socket_path.begin(), socket_path.end(), address.sun_path);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    for (const std::string target : {"link", "dangling", "fifo", "socket"}) {
      const RunResult run = run_command(dir.path(), "dir /b a.log " + redirection + target);
      EXPECT_EQ(run.exit_code, 3) << redirection << target;
      EXPECT_TRUE(run.err.starts_with("veltmora-cmd: Zugriff nicht gestattet")) << run.err;
    }
    ::close(sock);
    char byte = 0;
    EXPECT_EQ(::read(fifo, &byte, 1), -1) << "bytes went into the FIFO";
    ::close(fifo);
    EXPECT_EQ(outside.read("secret"), "outside bytes");
    EXPECT_FALSE(outside.exists("planted"));
    const RunResult to_null =
        run_command(dir.path(), "dir /b a.log " + redirection + "\\dev\\null");
    EXPECT_EQ(to_null.exit_code, 0) << to_null.err;
  }
}

}  // namespace
}  // namespace veltmora::cmd
