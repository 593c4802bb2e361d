// The real program's failure reports and interruption: byte for byte with
// standard output in a file, and in a terminal with the key prompt.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/held_still.h"
#include "tests/support/process_state.h"
#include "tests/support/report_text.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_directory.h"
#include "tests/support/tmux_pane.h"

namespace {

using test_support::banner;
using test_support::is_address;
using test_support::TempDirectory;
using test_support::TmuxPane;
const std::string& location = test_support::location_clause;

// The head is compared first, as substr would throw on a text shorter than it. All that follows
// the head must be the address, so trailing text fails too.
bool is_missing_listing_report(const std::string& text) {
  const std::string head = "Datei nicht gefunden" + location;
  return text.substr(0, head.size()) == head && is_address(text.substr(head.size()));
}
// UTF-8, as the terminal shows it. The literal is split because the "c" after \xBC is a hex digit
// and would be read as part of the escape.
const std::string prompt_on_terminal =
    "Beliebige Taste zum Fortsetzen dr\xC3\xBC"
    "cken";

// A case's fixture; a full disk stays mounted for the run.
using Disk = std::unique_ptr<test_support::FileOnSmallDisk>;

struct FailureCase {
  const char* name;
  const char* message;  // code page 437
  // Plants the case's files and returns the mounted disk, or null where none is needed. The caller
  // has to hold the result until the program has ended.
  Disk (*prepare)(const TempDirectory&);
};

Disk missing_listing(const TempDirectory&) { return nullptr; }
// The listing must be there, or the run would end with the missing-file report before it came to
// the write-protected list.
Disk read_only_list(const TempDirectory& d) {
  d.write("veltmora.out", "a.txt\r\n");
  d.write("veltmora.aus", "");
  ::chmod(d.file("veltmora.aus").c_str(), 0444);
  return nullptr;
}
// The hundred names make 1,290 bytes of listing in the ordinary directory, but 4,870 bytes of
// veltmora.aur, which lies on the small disk and cannot take them.
Disk full_disk(const TempDirectory& d) {
  std::string listing;
  for (int i = 0; i < 100; ++i) listing += "name " + std::to_string(i) + ".txt\r\n";
  d.write("veltmora.out", listing);
  return std::make_unique<test_support::FileOnSmallDisk>(d.file("veltmora.aur"), 0);
}

class BinaryReport : public ::testing::TestWithParam<FailureCase> {};

TEST_P(BinaryReport, RedirectedOutputHoldsTheBannerAndTheReportLineAndNoPrompt) {
  TempDirectory directory;
  Disk disk = GetParam().prepare(directory);
  // Null means that the case needs no disk. A disk that could not be mounted skips the case, since
  // mounting takes rights a tester may lack.
  if (disk && !disk->mounted()) GTEST_SKIP() << "no right to mount a small disk";
  test_support::ChildRun run;
  run.arguments = {"*.txt"};
  run.directory = directory.path();
  // The macro must expand to a string literal, as it is joined to the text before it at compile
  // time.
  run.environment = {"COMSPEC=" VELTMORA_KEEP_LISTING};
  test_support::ChildResult result = test_support::run_child(VELTMORA_BINARY, run);
  EXPECT_EQ(result.exit_status, 1);
  const std::string head = banner + "\r\n" + GetParam().message + location;
  const std::string& out = result.standard_output;
  // Stops the test on a mismatch, because the substr calls below start behind the head and throw
  // on a shorter output.
  ASSERT_EQ(out.substr(0, head.size()), head);
  EXPECT_TRUE(is_address(out.substr(head.size(), 9))) << out.substr(head.size());
  // Nothing but the line end may follow the nine characters of the address, which also rules out a
  // key prompt.
  EXPECT_EQ(out.substr(head.size() + 9), "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Errors, BinaryReport,
    ::testing::Values(FailureCase{"MissingListing53", "Datei nicht gefunden", missing_listing},
                      FailureCase{"ReadOnlyList75", "Pfad-/Datei-Zugriffsfehler", read_only_list},
                      FailureCase{"FullDisk61", "Diskette/Festplatte voll", full_disk}),
    [](const ::testing::TestParamInfo<FailureCase>& param_info) { return param_info.param.name; });

class BinaryReportInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  }

  // A script writes its process number to ./pid and becomes the program. It
  // runs under a shell without job control, so that holding the program
  // still does not make the interactive shell take the terminal back.
  void start(TmuxPane& pane, const std::string& redirection = "") {
    // The rename makes ./pid appear with its number already in it, so a waiting test never reads
    // an empty file. exec keeps the process number, which is therefore the program's.
    directory_.write("start", "echo $$ > pid.tmp && mv pid.tmp pid && exec " +
                                  std::string(VELTMORA_BINARY) + " \"*.txt\"\n");
    // The closing "exit $?" keeps the outer sh in place as the parent; a shell may otherwise
    // replace itself with its last command. "ended" is touched last, so status and after are
    // complete once it exists.
    pane.run("stty -g > before; COMSPEC=" VELTMORA_KEEP_LISTING " sh -c 'sh ./start; exit $?' " +
             redirection + "; echo $? > status; stty -g > after; touch ended");
  }

  // Returns the program's exit status and checks that the terminal has its old modes back. A
  // missing status reads as 0, which no caller expects.
  int wait_for_end(TmuxPane& pane) {
    EXPECT_TRUE(pane.wait_for_file(directory_.file("ended")));
    EXPECT_EQ(directory_.read("before"), directory_.read("after"));
    return std::atoi(directory_.read("status").c_str());
  }

  TempDirectory directory_;
};

TEST_F(BinaryReportInTerminal, EmptyLineReportEmptyLinePromptAndAKeyEndsIt) {
  TmuxPane pane(80, 25, directory_.path());
  start(pane);
  ASSERT_TRUE(pane.wait_for_text(prompt_on_terminal));
  std::vector<std::string> rows = pane.rows();
  EXPECT_EQ(rows[3], "");
  EXPECT_EQ(rows[4], "");
  // 87 characters: the terminal wraps the report after 80.
  EXPECT_TRUE(is_missing_listing_report(rows[5] + rows[6])) << rows[5] << rows[6];
  // The first 78 characters are text, so this row ends with two characters of the address and the
  // next holds the other seven. Only the joined rows can be checked as a report.
  EXPECT_EQ(rows[5].size(), 80u);
  EXPECT_EQ(rows[7], "");
  EXPECT_EQ(rows[8], prompt_on_terminal);
  // Waiting for the key: it wakes at tick after tick and waits on.
  const pid_t pid = std::stoi(directory_.read("pid"));
  EXPECT_TRUE(test_support::wait_for_sleeps(pid, test_support::sleeps_of(pid), 5));
  EXPECT_TRUE(test_support::is_running(pid));
  EXPECT_FALSE(directory_.exists("ended"));
  pane.send_keys("Space");
  EXPECT_EQ(wait_for_end(pane), 1);
  ASSERT_TRUE(pane.wait_for_prompt());
  EXPECT_EQ(pane.rows()[9], "$");
}

TEST_F(BinaryReportInTerminal, RedirectedInputShowsTheReportOnScreenWithoutPrompt) {
  TmuxPane pane(80, 25, directory_.path());
  start(pane, "< /dev/null");
  // No key is sent, so a run that waited for one would never make "ended".
  EXPECT_EQ(wait_for_end(pane), 1);
  ASSERT_TRUE(pane.wait_for_prompt());
  std::vector<std::string> rows = pane.rows();
  EXPECT_TRUE(is_missing_listing_report(rows[5] + rows[6])) << rows[5] << rows[6];
  EXPECT_EQ(rows[7], "$");
}

// A listing long enough that its lists take seconds to write.
void write_long_listing(const TempDirectory& directory, int names) {
  std::ofstream out(directory.file("veltmora.out"), std::ios::binary);
  for (int i = 0; i < names; ++i) out << "name " << i << ".txt\r\n";
}

// Each list holds whole lines of the first names, in order, and at most a
// last line cut between two of its writes, never inside a name.
void expect_whole_names(const std::string& list, const std::string& line_start,
                        const std::string& (*line)(int, std::string&)) {
  // An empty list passes: the run may have been stopped before anything was written to it.
  std::string expected;
  size_t at = 0;
  int n = 0;
  while (at < list.size()) {
    // The reference points into the buffer and holds until the next call. n has already moved on,
    // so the failure message counts lines from 1.
    const std::string& next = line(n++, expected);
    size_t left = list.size() - at;
    if (left < next.size()) {
      std::string tail = list.substr(at);
      EXPECT_EQ(tail, next.substr(0, tail.size()));
      // An odd number of quotes means a cut inside a name: a tail of exe "name 5 has one quote and
      // fails, while ren "name 5.txt" has two and passes.
      EXPECT_EQ(std::count(tail.begin(), tail.end(), '"') % 2, 0) << tail;
      EXPECT_EQ(tail.substr(0, line_start.size()), line_start);
      return;
    }
    // Leaves the helper at the first wrong line instead of reporting each of the many after it.
    ASSERT_EQ(list.compare(at, next.size(), next), 0) << "line " << n;
    at += next.size();
  }
}

// The name must be the one write_long_listing puts in line i; the other two line functions depend
// on it in the same way.
const std::string& aut_line(int i, std::string& buffer) {
  buffer = "exe \"name " + std::to_string(i) + ".txt\"\r\n";
  return buffer;
}
const std::string& aus_line(int i, std::string& buffer) {
  std::string q = "\"name " + std::to_string(i) + ".txt\"";
  buffer = "ren " + q + " " + q + "\r\n";
  return buffer;
}
const std::string& aur_line(int i, std::string& buffer) {
  std::string q = "\"name " + std::to_string(i) + ".txt\"";
  buffer = "ren " + q + " - " + q + " " + q + "\r\n";
  return buffer;
}

TEST_F(BinaryReportInTerminal, TheInterruptKeyStopsALongRunWithWholeNamesInTheLists) {
  write_long_listing(directory_, 3000000);
  TmuxPane pane(80, 25, directory_.path());
  start(pane);
  // The key goes in while the run stands still in the middle of its listing.
  ASSERT_TRUE(pane.wait_for_file(directory_.file("pid")));
  const auto listing_bytes =
      static_cast<long long>(std::filesystem::file_size(directory_.file("veltmora.out")));
  // An empty string means that the key went in at the intended point; otherwise the returned text
  // shows up in the failure.
  ASSERT_EQ(test_support::act_mid_input(std::stoi(directory_.read("pid")), listing_bytes,
                                        [&] { pane.send_keys("C-c"); }),
            "");
  ASSERT_TRUE(pane.wait_for_text(prompt_on_terminal, 20000));
  std::vector<std::string> rows = pane.rows();
  EXPECT_EQ(rows[4], "*Unterbrochen*");
  EXPECT_EQ(rows[5], prompt_on_terminal);
  pane.send_keys("x");
  // 130 is the shell convention for an interrupt, 128 plus signal number 2, and sets this end
  // apart from a failure's 1.
  EXPECT_EQ(wait_for_end(pane), 130);
  std::string aut = directory_.read("veltmora.aut");
  // A line takes 17 bytes plus the digits of its number, so the complete list would have
  // 70,888,890 bytes. Staying under 57,000,000 shows that the run stopped early.
  EXPECT_LT(aut.size(), 3000000u * 19);
  expect_whole_names(directory_.read("veltmora.aur"), "ren ", aur_line);
  expect_whole_names(directory_.read("veltmora.aus"), "ren ", aus_line);
  expect_whole_names(aut, "exe ", aut_line);
}

}  // namespace
