// The real Windows program under Wine, with Wine's own cmd.exe as COMSPEC
// writing the listing, over trees of real files.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <ostream>
#include <string>

#include "tests/support/poll_until.h"
#include "tests/windows/windows_child.h"

namespace {

using test_support::ChildResult;
using test_support::TempDirectory;

const std::string banner =
    "VELTMORA - Rename Liste erzeugen.\r\n"
    "Windows, Version 1.2 vom 14.06.2006\r\n"
    "Siehe auch https://veltmora.example.org/\r\n"
    "\r\n";
const std::string location = " in Zeile Keine Zeilennummer in Modul VELTMORA an Adresse ";

ChildResult run_veltmora(const TempDirectory& tree, const std::wstring& arguments) {
  return test_support::run_child(L"\"" + test_support::veltmora_exe() + L"\" " + arguments,
                                 tree.path());
}

// The report line at the end of the output: message, location, an address
// of four and four hexadecimal digits, line end.
bool ends_with_report(const std::string& out, const std::string& message) {
  const std::string head = "\r\n" + message + location;
  size_t at = out.rfind(head);
  if (at == std::string::npos || out.size() != at + head.size() + 11) return false;
  std::string address = out.substr(at + head.size(), 9);
  for (size_t i = 0; i < 9; ++i) {
    char c = address[i];
    bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    if (i == 4 ? c != ':' : !hex) return false;
  }
  return out.substr(out.size() - 2) == "\r\n";
}

class WineRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::wstring comspec = test_support::system_comspec();
    ASSERT_GE(comspec.size(), 7u);
    for (wchar_t& c : comspec) c = static_cast<wchar_t>(towlower(c));
    ASSERT_EQ(comspec.substr(comspec.size() - 7), L"cmd.exe") << "COMSPEC is not cmd.exe";
  }
  TempDirectory tree_;
};

TEST_F(WineRun, ListingAndListsByteForByteInCmdsNameOrder) {
  for (const wchar_t* name : {L"b.txt", L"A.TXT", L"c d.txt", L"Zebra.TXT", L"x.dat"})
    tree_.write(name, "");
  ChildResult run = run_veltmora(tree_, L"*.txt");
  EXPECT_EQ(run.exit_code, 0u);
  EXPECT_EQ(
      run.standard_output,
      banner + "Dateien: 4 \r\nAusgaben stehen in der Datei VELTMORA.AUS und VELTMORA.AUT\r\n");
  EXPECT_EQ(tree_.read(L"veltmora.out"), "A.TXT\r\nb.txt\r\nc d.txt\r\nZebra.TXT\r\n");
  EXPECT_EQ(tree_.read(L"veltmora.aus"),
            "ren \"A.TXT\" \"A.TXT\"\r\nren \"b.txt\" \"b.txt\"\r\n"
            "ren \"c d.txt\" \"c d.txt\"\r\nren \"Zebra.TXT\" \"Zebra.TXT\"\r\n");
  EXPECT_EQ(tree_.read(L"veltmora.aur"),
            "ren \"A.TXT\" - \"A.TXT\" \"A.TXT\"\r\nren \"b.txt\" - \"b.txt\" \"b.txt\"\r\n"
            "ren \"c d.txt\" - \"c d.txt\" \"c d.txt\"\r\n"
            "ren \"Zebra.TXT\" - \"Zebra.TXT\" \"Zebra.TXT\"\r\n");
  EXPECT_EQ(tree_.read(L"veltmora.aut"),
            "exe \"A.TXT\"\r\nexe \"b.txt\"\r\nexe \"c d.txt\"\r\nexe \"Zebra.TXT\"\r\n");
}

// An unclosed quote in the tail swallows the redirection: cmd writes no
// listing, and the run ends with the report before any list is made.
TEST_F(WineRun, MissingListingIsReportedAndNoListIsMade) {
  tree_.write(L"a.txt", "");
  ChildResult run = run_veltmora(tree_, L"\"a.txt");
  EXPECT_EQ(run.exit_code, 1u);
  EXPECT_EQ(run.standard_output.substr(0, banner.size()), banner);
  EXPECT_TRUE(ends_with_report(run.standard_output, "Datei nicht gefunden")) << run.standard_output;
  EXPECT_FALSE(tree_.exists(L"veltmora.out"));
  EXPECT_FALSE(tree_.exists(L"veltmora.aus"));
}

TEST_F(WineRun, TailOf98BytesRunsAndOf99EndsTheRunBeforeTheInterpreter) {
  std::wstring pattern(94, L'x');
  ChildResult fits = run_veltmora(tree_, pattern + L".txt");
  EXPECT_EQ(fits.exit_code, 0u);
  EXPECT_TRUE(tree_.exists(L"veltmora.out"));

  TempDirectory other;
  ChildResult too_long = run_veltmora(other, L"x" + pattern + L".txt");
  EXPECT_EQ(too_long.exit_code, 1u);
  EXPECT_EQ(too_long.standard_output.substr(0, banner.size() + 2), banner + "\r\n");
  EXPECT_TRUE(ends_with_report(too_long.standard_output, "Unzul\x84ssiger Funktionsaufruf"))
      << too_long.standard_output;
  EXPECT_FALSE(other.exists(L"veltmora.out"));
}

// A read-only list is refused at its opening, as DOS refuses it: the list
// opened before it is cut to nothing, the one after it stays untouched.
TEST_F(WineRun, ReadOnlyListEndsTheRunAtItsOpening) {
  tree_.write(L"a.txt", "");
  tree_.write(L"veltmora.aur", "old aur");
  tree_.write(L"veltmora.aus", "old aus");
  tree_.write(L"veltmora.aut", "old aut");
  ASSERT_TRUE(SetFileAttributesW(tree_.file(L"veltmora.aus").c_str(), FILE_ATTRIBUTE_READONLY));
  ChildResult run = run_veltmora(tree_, L"*.txt");
  EXPECT_EQ(run.exit_code, 1u);
  EXPECT_TRUE(ends_with_report(run.standard_output, "Pfad-/Datei-Zugriffsfehler"))
      << run.standard_output;
  EXPECT_EQ(tree_.read(L"veltmora.aur"), "");
  EXPECT_EQ(tree_.read(L"veltmora.aus"), "old aus");
  EXPECT_EQ(tree_.read(L"veltmora.aut"), "old aut");
}

// The rename list as a user takes it: edited, saved as a batch file and run
// by the real cmd.exe, which renames the files on disk.
TEST_F(WineRun, EditedRenameListRunsAsABatchFileInCmd) {
  tree_.write(L"a.txt", "first");
  tree_.write(L"b c.txt", "second");
  ASSERT_EQ(run_veltmora(tree_, L"*.txt").exit_code, 0u);
  std::string list = tree_.read(L"veltmora.aus");
  ASSERT_EQ(list, "ren \"a.txt\" \"a.txt\"\r\nren \"b c.txt\" \"b c.txt\"\r\n");
  std::string edited;
  for (size_t begin = 0; begin < list.size();) {
    size_t end = list.find("\r\n", begin);
    std::string line = list.substr(begin, end - begin);
    size_t second = line.rfind(" \"");
    edited += line.substr(0, second) + " \"neu " + line.substr(second + 2) + "\r\n";
    begin = end + 2;
  }
  tree_.write(L"umbenennen.bat", edited);
  ChildResult renamed = test_support::run_child(
      L"\"" + test_support::system_comspec() + L"\" /C umbenennen.bat", tree_.path());
  EXPECT_EQ(renamed.exit_code, 0u) << renamed.standard_output;
  EXPECT_EQ(tree_.read(L"neu a.txt"), "first");
  EXPECT_EQ(tree_.read(L"neu b c.txt"), "second");
  EXPECT_FALSE(tree_.exists(L"a.txt"));
  EXPECT_FALSE(tree_.exists(L"b c.txt"));
}

const wchar_t* const lists[] = {L"veltmora.aur", L"veltmora.aus", L"veltmora.aut"};

void write_earlier_lists(const TempDirectory& tree) {
  for (const wchar_t* list : lists) tree.write(list, "earlier");
}

void expect_earlier_lists(const TempDirectory& tree) {
  for (const wchar_t* list : lists) EXPECT_EQ(tree.read(list), "earlier");
}

struct EndCase {
  const char* name;
  const wchar_t* exit_code;  // as cmd's exit takes it
  unsigned long exit_status;
  std::string report;  // empty: the interruption
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

class WineCommandEnd : public WineRun, public ::testing::WithParamInterface<EndCase> {};

// cmd writes a listing, then ends with the exit code: STATUS_CONTROL_C_EXIT
// is how the interrupt key ends a console program, an exception status an
// abnormal end. The run is judged before any list is opened.
TEST_P(WineCommandEnd, IsJudgedBeforeAnyListIsOpened) {
  const EndCase& c = GetParam();
  tree_.write(L"a.txt", "");
  tree_.write(L"listing.tmp", "a.txt\r\n");
  write_earlier_lists(tree_);
  ChildResult run = run_veltmora(tree_, std::wstring(L"a.txt >nul & copy listing.tmp veltmora.out "
                                                     L">nul & exit ") +
                                            c.exit_code + L" & rem");
  EXPECT_EQ(run.exit_code, c.exit_status) << run.standard_output;
  if (c.report.empty())
    EXPECT_EQ(run.standard_output, banner + "*Unterbrochen*");
  else
    EXPECT_TRUE(ends_with_report(run.standard_output, c.report)) << run.standard_output;
  expect_earlier_lists(tree_);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, WineCommandEnd,
    ::testing::Values(
        EndCase{"ControlCExit", L"-1073741510", 130, ""},
        EndCase{"AccessViolation", L"-1073741819", 1, "Unzul\x84ssiger Funktionsaufruf"},
        EndCase{"StackOverflow", L"-1073741571", 1, "Unzul\x84ssiger Funktionsaufruf"},
        EndCase{"Failed", L"3", 1, "Unzul\x84ssiger Funktionsaufruf"}),
    [](const ::testing::TestParamInfo<EndCase>& param_info) { return param_info.param.name; });

bool wait_for_file(const TempDirectory& tree, const std::wstring& name) {
  return test_support::poll_until([&] { return tree.exists(name); }, std::chrono::seconds(60));
}

// One run at a time in a directory: while a first run's cmd waits for a line
// of input, a second one there ends at once with DOS's sharing answer and
// changes nothing; once the first has ended, the directory is free again.
TEST_F(WineRun, ASecondRunInTheDirectoryIsRefusedBeforeItTouchesAnyFile) {
  tree_.write(L"a.txt", "");
  tree_.write(L"veltmora.out", "old.txt\r\n");
  write_earlier_lists(tree_);
  test_support::StartedChild first(L"\"" + test_support::veltmora_exe() +
                                       L"\" a.txt >nul & echo started>started.tmp & set /p line= & "
                                       L"dir a.txt /b /o:n >veltmora.out & rem",
                                   tree_.path());
  ASSERT_TRUE(wait_for_file(tree_, L"started.tmp"));
  ChildResult refused = run_veltmora(tree_, L"*.txt");
  EXPECT_EQ(refused.exit_code, 1u) << refused.standard_output;
  EXPECT_TRUE(ends_with_report(refused.standard_output, "Zugriff nicht gestattet"))
      << refused.standard_output;
  EXPECT_EQ(tree_.read(L"veltmora.out"), "old.txt\r\n");
  expect_earlier_lists(tree_);

  ChildResult first_end = first.finish();
  EXPECT_EQ(first_end.exit_code, 0u) << first_end.standard_output;
  ChildResult after = run_veltmora(tree_, L"a.txt");
  EXPECT_EQ(after.exit_code, 0u) << after.standard_output;
  EXPECT_EQ(tree_.read(L"veltmora.aut"), "exe \"a.txt\"\r\n");
}

// The printer is written only by the printer echo, which only Ctrl+PrtSc
// switches on: a run without it leaves the file VELTMORA_PRINTER names as it
// was, not even opened for appending.
TEST_F(WineRun, ARunWithoutThePrinterEchoNeverOpensThePrinter) {
  tree_.write(L"a.txt", "");
  TempDirectory printer_place;
  const std::wstring printer = printer_place.file(L"printer.txt");
  ASSERT_TRUE(SetEnvironmentVariableW(L"VELTMORA_PRINTER", printer.c_str()));
  ChildResult run = run_veltmora(tree_, L"*.txt");
  SetEnvironmentVariableW(L"VELTMORA_PRINTER", nullptr);
  EXPECT_EQ(run.exit_code, 0u) << run.standard_output;
  EXPECT_FALSE(printer_place.exists(L"printer.txt"));
}

}  // namespace
