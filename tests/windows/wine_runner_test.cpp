// veltmora-cmd.exe under Wine over trees of real files: edited lists,
// the generator's own among them, carried out and taken back.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>

#include "tests/support/poll_until.h"
#include "tests/windows/windows_child.h"

namespace {

using test_support::ChildResult;
using test_support::TempDirectory;

std::wstring runner_exe() {
  const std::wstring beside = test_support::veltmora_exe();
  return beside.substr(0, beside.size() - 4) + L"-cmd.exe";
}

ChildResult run_runner(const TempDirectory& tree, const std::wstring& arguments) {
  return test_support::run_child(L"\"" + runner_exe() + L"\" " + arguments, tree.path());
}

// Every line's new name made "neu " and the old one, byte for byte.
std::string prefixed(const std::string& list) {
  std::string edited;
  for (std::size_t begin = 0; begin < list.size();) {
    const std::size_t end = list.find("\r\n", begin);
    const std::string line = list.substr(begin, end - begin);
    const std::size_t second = line.rfind(" \"");
    edited += line.substr(0, second) + " \"neu " + line.substr(second + 2) + "\r\n";
    begin = end + 2;
  }
  return edited;
}

TEST(WineRunner, SwapAndThreeCycleThroughTemporaryNamesThenTheUndoList) {
  TempDirectory tree;
  for (const wchar_t* name : {L"a.txt", L"b.txt", L"x.txt", L"y.txt", L"z.txt", L"Case.txt"})
    tree.write(name, std::string(name, name + wcslen(name)));
  tree.write(L"liste.aus",
             "ren \"a.txt\" \"b.txt\"\r\nren \"b.txt\" \"a.txt\"\r\n"
             "ren \"x.txt\" \"y.txt\"\r\nren \"y.txt\" \"z.txt\"\r\nren \"z.txt\" \"x.txt\"\r\n"
             "ren \"Case.txt\" \"CASE.TXT\"\r\n");
  const ChildResult run = run_runner(tree, L"liste.aus");
  ASSERT_EQ(run.exit_code, 0u) << run.standard_output;
  EXPECT_NE(run.standard_output.find("6 Dateien umbenannt"), std::string::npos);
  EXPECT_EQ(tree.read(L"b.txt"), "a.txt");
  EXPECT_EQ(tree.read(L"a.txt"), "b.txt");
  EXPECT_EQ(tree.read(L"y.txt"), "x.txt");
  EXPECT_EQ(tree.read(L"z.txt"), "y.txt");
  EXPECT_EQ(tree.read(L"x.txt"), "z.txt");
  EXPECT_TRUE(tree.exists(L"CASE.TXT"));
  ASSERT_TRUE(tree.exists(L"liste.und"));

  const ChildResult undo = run_runner(tree, L"liste.und");
  ASSERT_EQ(undo.exit_code, 0u) << undo.standard_output;
  for (const wchar_t* name : {L"a.txt", L"b.txt", L"x.txt", L"y.txt", L"z.txt"})
    EXPECT_EQ(tree.read(name), std::string(name, name + wcslen(name)));
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(tree.file(L"case.txt").c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  FindClose(search);
  EXPECT_EQ(std::wstring(found.cFileName), L"Case.txt");
}

struct RefusedCase {
  const char* name;
  std::string list;
};

class WineRunnerRefuses : public ::testing::TestWithParam<RefusedCase> {};

// The whole list is checked first: one bad line and nothing moves, no undo
// list is written. A name the listing could not spell is never a pattern.
TEST_P(WineRunnerRefuses, TheWholeListWithNothingMoved) {
  TempDirectory tree;
  tree.write(L"a.jpg", "a");
  tree.write(L"ab.jpg", "ab");
  tree.write(L"b.jpg", "b");
  tree.write(L"liste.aus", GetParam().list);
  const ChildResult refused = run_runner(tree, L"liste.aus");
  EXPECT_EQ(refused.exit_code, 1u) << refused.standard_output;
  EXPECT_EQ(tree.read(L"a.jpg"), "a");
  EXPECT_EQ(tree.read(L"ab.jpg"), "ab");
  EXPECT_EQ(tree.read(L"b.jpg"), "b");
  EXPECT_FALSE(tree.exists(L"neu.jpg"));
  EXPECT_FALSE(tree.exists(L"japan.jpg"));
  EXPECT_FALSE(tree.exists(L"liste.und"));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, WineRunnerRefuses,
    ::testing::Values(
        RefusedCase{"NewNameTaken", "ren \"ab.jpg\" \"neu.jpg\"\r\nren \"a.jpg\" \"b.jpg\"\r\n"},
        RefusedCase{"QuestionMarks",
                    "ren \"a.jpg\" \"neu.jpg\"\r\nren \"??.jpg\" \"japan.jpg\"\r\n"},
        RefusedCase{"Star", "ren \"a*.jpg\" \"japan.jpg\"\r\n"},
        RefusedCase{"SameNewNameTwice",
                    "ren \"a.jpg\" \"neu.jpg\"\r\nren \"b.jpg\" \"NEU.jpg\"\r\n"},
        // Foreseen: the step would fail once the first had moved.
        RefusedCase{"NewNameTooLong", "ren \"a.jpg\" \"neu.jpg\"\r\nren \"b.jpg\" \"" +
                                          std::string(300, 'x') + ".jpg\"\r\n"}),
    [](const ::testing::TestParamInfo<RefusedCase>& param_info) {
      return std::string(param_info.param.name);
    });

TEST(WineRunner, GeneratorsListOfNamesWithUmlautsEditedAndCarriedOut) {
  TempDirectory tree;
  tree.write(L"\u00c4rger \u00fcber \u00d6l.jpg", "umlauts");
  tree.write(L"Stra\u00dfe.jpg", "sharp s");
  tree.write(L"100%.jpg", "percent");
  const ChildResult listed =
      test_support::run_child(L"\"" + test_support::veltmora_exe() + L"\" *.jpg", tree.path());
  ASSERT_EQ(listed.exit_code, 0u) << listed.standard_output;
  tree.write(L"veltmora.aus", prefixed(tree.read(L"veltmora.aus")));
  const ChildResult run = run_runner(tree, L"veltmora.aus");
  ASSERT_EQ(run.exit_code, 0u) << run.standard_output;
  EXPECT_EQ(tree.read(L"neu \u00c4rger \u00fcber \u00d6l.jpg"), "umlauts");
  EXPECT_EQ(tree.read(L"neu Stra\u00dfe.jpg"), "sharp s");
  EXPECT_EQ(tree.read(L"neu 100%.jpg"), "percent");
  const ChildResult undo = run_runner(tree, L"veltmora.und");
  ASSERT_EQ(undo.exit_code, 0u) << undo.standard_output;
  EXPECT_EQ(tree.read(L"\u00c4rger \u00fcber \u00d6l.jpg"), "umlauts");
}

// Wine's listing spells a name outside the code page with "?" or a
// look-alike: that line finds nothing, and the list is refused whole.
TEST(WineRunner, GeneratorsListWithANameOutsideTheCodePageIsRefused) {
  TempDirectory tree;
  tree.write(L"ab.jpg", "ab");
  tree.write(L"\u65e5\u672c.jpg", "japan");
  tree.write(L"\u03a9.jpg", "omega");
  const ChildResult listed =
      test_support::run_child(L"\"" + test_support::veltmora_exe() + L"\" *.jpg", tree.path());
  ASSERT_EQ(listed.exit_code, 0u) << listed.standard_output;
  tree.write(L"veltmora.aus", prefixed(tree.read(L"veltmora.aus")));
  const ChildResult run = run_runner(tree, L"veltmora.aus");
  EXPECT_EQ(run.exit_code, 1u) << run.standard_output;
  EXPECT_EQ(tree.read(L"ab.jpg"), "ab");
  EXPECT_EQ(tree.read(L"\u65e5\u672c.jpg"), "japan");
  EXPECT_EQ(tree.read(L"\u03a9.jpg"), "omega");
}

// Byte 8Eh is "Ä" in the OEM code page and "Ž" in the ANSI one: with both
// files there the line could mean either, so the list is refused.
TEST(WineRunner, ANameWhoseCodePagesFindTwoFilesIsRefused) {
  TempDirectory tree;
  tree.write(L"\u00c4.txt", "A umlaut");
  tree.write(L"\u017d.txt", "Z caron");
  tree.write(L"liste.aus", "ren \"\x8E.txt\" \"neu.txt\"\r\n");
  const ChildResult run = run_runner(tree, L"liste.aus");
  EXPECT_EQ(run.exit_code, 1u) << run.standard_output;
  EXPECT_EQ(tree.read(L"\u00c4.txt"), "A umlaut");
  EXPECT_EQ(tree.read(L"\u017d.txt"), "Z caron");
  EXPECT_FALSE(tree.exists(L"neu.txt"));

  ASSERT_TRUE(DeleteFileW(tree.file(L"\u017d.txt").c_str()));
  const ChildResult found = run_runner(tree, L"liste.aus");
  EXPECT_EQ(found.exit_code, 0u) << found.standard_output;
  EXPECT_EQ(tree.read(L"neu.txt"), "A umlaut");
}

TEST(WineRunner, SingleRenameDryRunAndHelp) {
  TempDirectory tree;
  tree.write(L"100%.jpg", "percent");
  const ChildResult dry = run_runner(tree, L"--dry-run /C ren \"100%.jpg\" \"hundert.jpg\"");
  EXPECT_EQ(dry.exit_code, 0u);
  EXPECT_NE(dry.standard_output.find("\"100%.jpg\" -> \"hundert.jpg\""), std::string::npos)
      << dry.standard_output;
  EXPECT_TRUE(tree.exists(L"100%.jpg"));
  const ChildResult renamed = run_runner(tree, L"/C ren \"100%.jpg\" \"hundert.jpg\"");
  EXPECT_EQ(renamed.exit_code, 0u) << renamed.standard_output;
  EXPECT_EQ(tree.read(L"hundert.jpg"), "percent");
  EXPECT_EQ(run_runner(tree, L"--version").standard_output, "veltmora-cmd 1.2\r\n");
  EXPECT_EQ(run_runner(tree, L"--help").exit_code, 0u);
}

// The undo list is on the disk before the first rename, so a run killed
// anywhere is taken back whole.
TEST(WineRunner, AKillDuringALongRunThenTheUndoListGivesEveryNameBack) {
  TempDirectory tree;
  constexpr int count = 3000;
  std::string list;
  for (int i = 1; i <= count; ++i) {
    tree.write(L"f" + std::to_wstring(i) + L".txt", std::to_string(i));
    list += "ren \"f" + std::to_string(i) + ".txt\" \"g" + std::to_string(i) + ".txt\"\r\n";
  }
  tree.write(L"liste.aus", list);
  std::wstring command_line = L"\"" + runner_exe() + L"\" liste.aus";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  ASSERT_TRUE(CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE,
                             CREATE_NO_WINDOW, nullptr, tree.path().c_str(), &startup, &child));
  // Killed as soon as its first rename shows, or once it has ended on its own.
  test_support::poll_until(
      [&] {
        return tree.exists(L"g1.txt") || WaitForSingleObject(child.hProcess, 0) != WAIT_TIMEOUT;
      },
      std::chrono::seconds(120));
  TerminateProcess(child.hProcess, 9);
  WaitForSingleObject(child.hProcess, INFINITE);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  int renamed = 0;
  for (int i = 1; i <= count; ++i) renamed += tree.exists(L"g" + std::to_wstring(i) + L".txt");
  ASSERT_GT(renamed, 0);
  EXPECT_LT(renamed, count) << "the run ended before it was killed";

  const ChildResult undo = run_runner(tree, L"liste.und");
  ASSERT_EQ(undo.exit_code, 0u) << undo.standard_output;
  for (int i = 1; i <= count; ++i)
    ASSERT_EQ(tree.read(L"f" + std::to_wstring(i) + L".txt"), std::to_string(i)) << i;
}

// A new name that appears once the steps have begun stops the run there:
// the file under it is left as it is, and the undo list takes back the rest.
TEST(WineRunner, ANewNameTakenDuringTheRunStopsItWithNothingReplaced) {
  TempDirectory tree;
  constexpr int count = 3000;
  std::string list;
  for (int i = 1; i <= count; ++i) {
    tree.write(L"f" + std::to_wstring(i) + L".txt", std::to_string(i));
    list += "ren \"f" + std::to_string(i) + ".txt\" \"g" + std::to_string(i) + ".txt\"\r\n";
  }
  tree.write(L"liste.aus", list);
  test_support::StartedChild child(L"\"" + runner_exe() + L"\" liste.aus", tree.path());
  ASSERT_TRUE(
      test_support::poll_until([&] { return tree.exists(L"g1.txt"); }, std::chrono::seconds(120)));
  tree.write(L"g3000.txt", "come meanwhile");
  const ChildResult run = child.finish();
  EXPECT_EQ(run.exit_code, 2u) << run.standard_output;
  EXPECT_EQ(tree.read(L"g3000.txt"), "come meanwhile");
  EXPECT_EQ(tree.read(L"f3000.txt"), "3000");

  const ChildResult undo = run_runner(tree, L"liste.und");
  ASSERT_EQ(undo.exit_code, 0u) << undo.standard_output;
  for (int i = 1; i <= count; ++i)
    ASSERT_EQ(tree.read(L"f" + std::to_wstring(i) + L".txt"), std::to_string(i)) << i;
  EXPECT_EQ(tree.read(L"g3000.txt"), "come meanwhile");
}

// The undo list takes the first name no file and no new name of the list
// holds, ignoring case; what a killed run left while writing one is gone.
TEST(WineRunner, TheUndoListPassesOverANameTheListTakesAndALeftoverSideFileGoes) {
  TempDirectory tree;
  tree.write(L"a.txt", "a");
  tree.write(L".veltmora-cmd-4242", "half an undo list");
  tree.write(L"liste.aus", "ren \"a.txt\" \"LISTE.UND\"\r\n");
  const ChildResult run = run_runner(tree, L"liste.aus");
  ASSERT_EQ(run.exit_code, 0u) << run.standard_output;
  EXPECT_EQ(tree.read(L"LISTE.UND"), "a");
  EXPECT_FALSE(tree.exists(L".veltmora-cmd-4242"));
  ASSERT_TRUE(tree.exists(L"liste.u01"));
  const ChildResult undo = run_runner(tree, L"liste.u01");
  ASSERT_EQ(undo.exit_code, 0u) << undo.standard_output;
  EXPECT_EQ(tree.read(L"a.txt"), "a");
}

// One runner a directory: the lock is the share mode the generator uses.
TEST(WineRunner, ADirectoryHeldByAnotherRunIsRefused) {
  TempDirectory tree;
  tree.write(L"a.txt", "a");
  tree.write(L"liste.aus", "ren \"a.txt\" \"b.txt\"\r\n");
  HANDLE held = CreateFileW(tree.path().c_str(), FILE_ADD_FILE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const ChildResult run = run_runner(tree, L"liste.aus");
  CloseHandle(held);
  EXPECT_EQ(run.exit_code, 1u);
  EXPECT_TRUE(tree.exists(L"a.txt"));
  EXPECT_FALSE(tree.exists(L"liste.und"));
}

}  // namespace
