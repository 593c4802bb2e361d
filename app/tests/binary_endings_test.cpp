// The real program's ends that stop a generation midway: a signal, a file size
// limit, a read-only list. Whatever the end, every byte the program had handed
// over for a list is on disk afterwards, and the three lists agree on where
// the run stopped. COMSPEC names a command that makes each test's own listing
// its own, so that listing is what is read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/held_still.h"
#include "tests/support/report_text.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_directory.h"
#include "tests/support/tmux_pane.h"

namespace {

using test_support::banner;
using test_support::TempDirectory;
const std::string& location = test_support::location_clause;

enum List { aur, aus, aut };
const std::array<const char*, 3> list_files = {"veltmora.aur", "veltmora.aus", "veltmora.aut"};
using Lists = std::array<std::string, 3>;

std::string name_of(int i) { return "file " + std::to_string(i) + " \x81.txt"; }

void write_listing(const TempDirectory& directory, int names) {
  std::ofstream out(directory.file("veltmora.out"), std::ios::binary);
  for (int i = 0; i < names; ++i) out << name_of(i) << "\r\n";
}

struct Statement {
  List list;
  std::string bytes;
};

// The write statements for one name, in the order the run makes them.
std::array<Statement, 6> statements_of(const std::string& name) {
  const std::string q = "\"" + name + "\"";
  return {{{aur, "ren " + q},
           {aur, " - " + q},
           {aur, " " + q + "\r\n"},
           {aus, "ren " + q},
           {aus, " " + q + "\r\n"},
           {aut, "exe " + q + "\r\n"}}};
}

Lists read_lists(const TempDirectory& directory) {
  Lists lists;
  for (int l = aur; l <= aut; ++l) lists[l] = directory.read(list_files[l]);
  return lists;
}

void expect_same_bytes(const std::string& found, const std::string& expected, const char* what) {
  if (found == expected) return;
  size_t at = 0;
  while (at < found.size() && at < expected.size() && found[at] == expected[at]) ++at;
  ADD_FAILURE() << what << ": " << found.size() << " bytes, expected " << expected.size()
                << ", first difference at " << at;
}

// The lists must be what the run writes up to one point between two write
// statements. Each statement grows one list, so that point is where the
// expected sizes first reach the sizes found.
void expect_one_stopping_point(const Lists& found, int names) {
  Lists expected;
  auto reached = [&] {
    for (int l = aur; l <= aut; ++l)
      if (expected[l].size() != found[l].size()) return false;
    return true;
  };
  for (int i = 0; i < names && !reached(); ++i) {
    for (const Statement& statement : statements_of(name_of(i))) {
      if (reached()) break;
      for (int l = aur; l <= aut; ++l)
        ASSERT_LE(expected[l].size(), found[l].size())
            << list_files[l] << " stops inside a write statement, or out of step, at name " << i;
      expected[statement.list] += statement.bytes;
    }
  }
  ASSERT_TRUE(reached()) << "the lists hold more than the listing gives";
  for (int l = aur; l <= aut; ++l) expect_same_bytes(found[l], expected[l], list_files[l]);
}

// A block write goes out when the 513th byte is stored. The one that passes
// the limit is the block holding the limit's byte, so it was sent while the
// statement storing the byte after that block ran; that statement stops the
// run. The list that met the limit holds its bytes up to the limit; the
// others hold everything before the failing statement.
Lists lists_at_size_limit(List full, long long limit, int names) {
  const size_t failing_store = static_cast<size_t>(limit / 512 * 512 + 512);
  Lists expected;
  for (int i = 0; i < names; ++i) {
    for (const Statement& statement : statements_of(name_of(i))) {
      expected[statement.list] += statement.bytes;
      if (statement.list == full && expected[full].size() > failing_store) {
        expected[full].resize(static_cast<size_t>(limit));
        return expected;
      }
    }
  }
  ADD_FAILURE() << "the listing is too short to reach the limit";
  return expected;
}

test_support::ChildRun program_run(const TempDirectory& directory) {
  test_support::ChildRun run;
  run.arguments = {"*"};
  run.directory = directory.path();
  run.environment = {"COMSPEC=" VELTMORA_KEEP_LISTING};
  return run;
}

// The banner, an empty line, the report line with its location, and nothing else.
void expect_failure_report(const std::string& out, const std::string& message) {
  const std::string head = banner + "\r\n" + message + location;
  ASSERT_EQ(out.substr(0, head.size()), head);
  const std::string address = out.substr(head.size(), 9);
  EXPECT_EQ(address.size(), 9u);
  EXPECT_EQ(address.find_first_not_of("0123456789ABCDEF:"), std::string::npos) << address;
  EXPECT_EQ(address.find(':'), 4u) << address;
  EXPECT_EQ(out.substr(head.size() + 9), "\r\n");
}

// Enough names that the lists take a second or more to write.
constexpr int long_listing = 2000000;

// The signal lands in the middle of the generation: reading the listing is
// all the run reads by then.
void signal_mid_listing(pid_t pid, int signal, const TempDirectory& directory) {
  const auto listing_bytes =
      static_cast<long long>(std::filesystem::file_size(directory.file("veltmora.out")));
  EXPECT_EQ(test_support::act_mid_input(pid, listing_bytes, [&] { ::kill(pid, signal); }), "");
}

class BinarySignal : public ::testing::TestWithParam<int> {};

TEST_P(BinarySignal, EndsTheRunAtOneStoppingPointWithEveryWrittenByteOnDisk) {
  TempDirectory directory;
  write_listing(directory, long_listing);
  test_support::StartedChild child(VELTMORA_BINARY, program_run(directory));
  signal_mid_listing(child.pid(), GetParam(), directory);
  test_support::ChildResult result = child.finish();
  EXPECT_EQ(result.exit_status, 130);
  EXPECT_EQ(result.standard_output, banner + "*Unterbrochen*");
  Lists lists = read_lists(directory);
  EXPECT_LT(lists[aut].size(), directory.read("veltmora.out").size()) << "the run was not stopped";
  expect_one_stopping_point(lists, long_listing);
}

INSTANTIATE_TEST_SUITE_P(Signals, BinarySignal, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const ::testing::TestParamInfo<int>& param_info) {
                           return std::string(sigabbrev_np(param_info.param));
                         });

struct SizeLimitCase {
  const char* name;
  List full;  // the list that meets the limit
  // The limit: the process's file size limit, which every list meets at the
  // same size, or a disk of its own under that list alone, with room for
  // whole pages only.
  bool own_disk;
  long long limit;
  int names;
};

class BinarySizeLimit : public ::testing::TestWithParam<SizeLimitCase> {};

TEST_P(BinarySizeLimit, KeepsEveryAcceptedByteAndTheOtherListsUpToTheFailingStatement) {
  const SizeLimitCase& c = GetParam();
  TempDirectory directory;
  write_listing(directory, c.names);
  test_support::ChildRun run = program_run(directory);
  std::unique_ptr<test_support::FileOnSmallDisk> disk;
  if (c.own_disk) {
    disk = std::make_unique<test_support::FileOnSmallDisk>(directory.file(list_files[c.full]),
                                                           static_cast<size_t>(c.limit));
    if (!disk->mounted()) GTEST_SKIP() << "no right to mount a small disk";
  } else {
    run.file_size_limit = c.limit;
  }
  test_support::ChildResult result = test_support::run_child(VELTMORA_BINARY, run);
  EXPECT_EQ(result.exit_status, 1);
  expect_failure_report(result.standard_output, "Diskette/Festplatte voll");
  Lists found = read_lists(directory);
  Lists expected = lists_at_size_limit(c.full, c.limit, c.names);
  for (int l = aur; l <= aut; ++l) expect_same_bytes(found[l], expected[l], list_files[l]);
}

// A limit not a multiple of 512 sends the failing block partly onto the
// disk; one at a block's end takes none of it. A disk already full takes
// nothing, and the lists opened after it are still written out at the end.
INSTANTIATE_TEST_SUITE_P(
    Lists, BinarySizeLimit,
    ::testing::Values(SizeLimitCase{"InTheAurList", aur, false, 70001, 20000},
                      SizeLimitCase{"AtABlocksEndInTheAurList", aur, false, 2048, 200},
                      SizeLimitCase{"InTheAusList", aus, true, 69632, 20000},
                      SizeLimitCase{"InTheAutList", aut, true, 69632, 20000},
                      SizeLimitCase{"AFullDiskUnderTheAurList", aur, true, 0, 50}),
    [](const ::testing::TestParamInfo<SizeLimitCase>& param_info) {
      return param_info.param.name;
    });

// A read-only list fails at its opening: the lists opened before it are cut
// to nothing at the end, it and the ones after it keep their old bytes.
class BinaryReadOnlyList : public ::testing::TestWithParam<List> {};

TEST_P(BinaryReadOnlyList, CutsTheListsOpenedBeforeItAndLeavesTheRest) {
  const List read_only = GetParam();
  TempDirectory directory;
  write_listing(directory, 10);
  for (int l = aur; l <= aut; ++l)
    directory.write(list_files[l], std::string("old ") + list_files[l]);
  ::chmod(directory.file(list_files[read_only]).c_str(), 0444);
  test_support::ChildResult result =
      test_support::run_child(VELTMORA_BINARY, program_run(directory));
  EXPECT_EQ(result.exit_status, 1);
  expect_failure_report(result.standard_output, "Pfad-/Datei-Zugriffsfehler");
  // Opened in the order AUR, AUS, AUT.
  const std::array<int, 3> opening_order = {aur, aus, aut};
  bool before = true;
  for (int l : opening_order) {
    if (l == read_only) before = false;
    EXPECT_EQ(directory.read(list_files[l]), before ? "" : std::string("old ") + list_files[l])
        << list_files[l];
  }
}

INSTANTIATE_TEST_SUITE_P(Lists, BinaryReadOnlyList, ::testing::Values(aur, aus, aut),
                         [](const ::testing::TestParamInfo<List>& param_info) {
                           return std::string(param_info.param == aur   ? "Aur"
                                              : param_info.param == aus ? "Aus"
                                                                        : "Aut");
                         });

class BinarySignalInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  }

  // A script writes its process number to ./pid and becomes the program. It
  // runs under a shell without job control, so that holding the program
  // still does not make the interactive shell take the terminal back.
  void start(test_support::TmuxPane& pane, const std::string& interpreter) {
    directory_.write("start", "echo $$ > pid.tmp && mv pid.tmp pid && exec " +
                                  std::string(VELTMORA_BINARY) + " \"*\"\n");
    pane.run("stty -g > before; COMSPEC=" + interpreter +
             " sh -c 'sh ./start; exit $?'; echo $? > status; stty -g > after; touch ended");
  }

  TempDirectory directory_;
};

TEST_F(BinarySignalInTerminal, GivesTheTerminalBackInItsModesAndTheShellTakesInput) {
  write_listing(directory_, long_listing);
  test_support::TmuxPane pane(80, 25, directory_.path());
  start(pane, VELTMORA_KEEP_LISTING);
  ASSERT_TRUE(pane.wait_for_file(directory_.file("pid")));
  signal_mid_listing(std::stoi(directory_.read("pid")), SIGTERM, directory_);
  ASSERT_TRUE(pane.wait_for_file(directory_.file("ended")));
  EXPECT_EQ(directory_.read("status"), "130\n");
  EXPECT_EQ(directory_.read("before"), directory_.read("after"));
  EXPECT_TRUE(pane.wait_for_text("*Unterbrochen*"));
  expect_one_stopping_point(read_lists(directory_), long_listing);

  pane.run("echo typed after the end; touch typed");
  ASSERT_TRUE(pane.wait_for_file(directory_.file("typed")));
  // Echoed as typed, then carried out.
  EXPECT_TRUE(pane.wait_for_text("$ echo typed after the end; touch typed"));
  std::vector<std::string> rows = pane.rows();
  EXPECT_NE(std::find(rows.begin(), rows.end(), "typed after the end"), rows.end());
}

// A crash loses what the buffers held, but never the terminal: its modes,
// the whole screen as scroll region and the cursor shown come back. The
// interpreter prints lines until the program's text window has scrolled.
TEST_F(BinarySignalInTerminal, ACrashStillGivesTheTerminalBack) {
  directory_.write("lines", "#!/bin/sh\nseq 30\ntouch -c veltmora.out\n");
  ::chmod(directory_.file("lines").c_str(), 0755);
  for (int crash : {SIGSEGV, SIGABRT}) {
    for (const char* left : {"pid", "ended", "veltmora.aur", "veltmora.aus", "veltmora.aut"})
      std::remove(directory_.file(left).c_str());
    write_listing(directory_, long_listing);
    test_support::TmuxPane pane(80, 25, directory_.path());
    start(pane, "$PWD/lines");
    ASSERT_TRUE(pane.wait_for_file(directory_.file("pid")));
    const pid_t pid = std::stoi(directory_.read("pid"));
    const auto listing_bytes =
        static_cast<long long>(std::filesystem::file_size(directory_.file("veltmora.out")));
    // In the middle of its listing the window has scrolled and the cursor is
    // hidden; then a pause holds the run for the crash.
    ASSERT_EQ(test_support::pause_mid_input(
                  pid, listing_bytes,
                  [&] {
                    EXPECT_TRUE(pane.wait_for_value("scroll_region_lower", "23"))
                        << crash << ": the window has scrolled";
                    EXPECT_TRUE(pane.wait_for_value("cursor_flag", "0"))
                        << crash << ": the run hides the cursor";
                    pane.send_keys("C-s");
                  }),
              "");
    ASSERT_EQ(::kill(pid, crash), 0);
    ASSERT_TRUE(pane.wait_for_file(directory_.file("ended")));
    ASSERT_TRUE(pane.wait_for_prompt()) << crash;
    EXPECT_EQ(directory_.read("status"), std::to_string(128 + crash) + "\n");
    EXPECT_EQ(directory_.read("before"), directory_.read("after")) << crash;
    EXPECT_EQ(pane.pane_value("cursor_flag"), "1") << crash;
    EXPECT_EQ(pane.pane_value("scroll_region_upper"), "0") << crash;
    EXPECT_EQ(pane.pane_value("scroll_region_lower"), "24") << crash;
  }
}

}  // namespace
