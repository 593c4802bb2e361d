// Carrying out rename lists with the real executable in real directories:
// the directory expected afterwards, the conflicts that refuse a list, the
// dry run and the untouched list.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "interpreter/tests/support/expand.h"
#include "interpreter/tests/support/list_files.h"
#include "interpreter/tests/support/run_interpreter.h"
#include "tests/support/child_process.h"
#include "tests/support/report_text.h"
#include "tests/support/temp_directory.h"

namespace veltmora::cmd {
namespace {

using namespace test_support;

using Tree = std::map<std::string, std::string>;  // relative path -> bytes; "dir/" for a directory

// Byte order of the map puts "sub/" before "sub/a.txt", so a directory listed by itself is added
// before what it holds. Its trailing slash tells it from a file.
void make(const TempDirectory& dir, const Tree& tree) {
  for (const auto& [path, bytes] : tree)
    if (path.ends_with('/'))
      dir.add({path});
    else
      dir.write(path, bytes);
}

// A name of the long lists: a letter and five digits.
std::string numbered(char letter, int number) {
  char name[16];
  std::snprintf(name, sizeof name, "%c%05d", letter, number);
  return name;
}

// A test fills dir, then calls run, which writes the list there anew and starts the executable on
// it. Several lists can run in turn over the same files. Undo lists stay beside those files, hence
// the comparisons through without_lists and names_besides_lists.
struct ListRun {
  TempDirectory dir;
  const TempDirectory& lists = dir;  // the list and its undo lists stand where they rename

  RunResult run(const std::vector<std::string>& lines,
                const std::vector<std::string>& before = {}) const {
    lists.write("veltmora.aus", crlf(expand(lines, dir.dos_root())));
    std::vector<std::string> arguments = before;
    arguments.push_back(lists.file("veltmora.aus"));
    return run_interpreter(dir.path(), arguments);
  }
};

// Both trees are compared whole: a directory needs its own "dir/" entry, and a file that stays put
// is listed again in after.
struct PlanCase {
  std::string name;
  Tree before;
  std::vector<std::string> lines;  // "{root}" is the directory's DOS path
  Tree after;
};

void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

class PlanTest : public ::testing::TestWithParam<PlanCase> {};

// Goes there and back in one directory: the list must turn before into after, then the undo list
// written by that run is itself run as a list and must give before again. Bytes are compared along
// with names, so a swap that mixed up two files shows even though the names stay the same.
TEST_P(PlanTest, LeavesTheDirectoryAsPlannedAndTheUndoListBringsItBack) {
  const PlanCase& c = GetParam();
  ListRun list;
  make(list.dir, c.before);
  const RunResult run = list.run(c.lines);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find(" umbenannt\n"), std::string::npos) << run.out;
  EXPECT_EQ(without_lists(list.dir.contents()), c.after);

  const RunResult undo = run_interpreter(list.dir.path(), {list.lists.file("veltmora.und")});
  EXPECT_EQ(undo.exit_code, 0) << undo.err;
  EXPECT_EQ(without_lists(list.dir.contents()), c.before);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PlanTest,
    ::testing::Values(
        PlanCase{
            "swap", {{"a", "A"}, {"b", "B"}}, {"ren a b", "ren b a"}, {{"a", "B"}, {"b", "A"}}},
        PlanCase{"cycle",
                 {{"a", "A"}, {"b", "B"}, {"c", "C"}},
                 {"ren a b", "ren b c", "ren c a"},
                 {{"a", "C"}, {"b", "A"}, {"c", "B"}}},
        PlanCase{"chain",
                 {{"a", "A"}, {"b", "B"}, {"c", "C"}},
                 {"ren a b", "ren b c", "ren c d"},
                 {{"b", "A"}, {"c", "B"}, {"d", "C"}}},
        PlanCase{"chain listed backwards",
                 {{"a", "A"}, {"b", "B"}},
                 {"ren b c", "ren a b"},
                 {{"b", "A"}, {"c", "B"}}},
        PlanCase{"case only",
                 {{"photo.jpg", "P"}, {"Notes.TXT", "N"}},
                 {"ren photo.jpg Photo.JPG", "ren \"Notes.TXT\" \"notes.txt\""},
                 {{"Photo.JPG", "P"}, {"notes.txt", "N"}}},
        PlanCase{"source found ignoring case",
                 {{"Report.TXT", "R"}},
                 {"ren report.txt final.txt"},
                 {{"final.txt", "R"}}},
        PlanCase{"case twins: the all-lower-case spelling first",
                 {{"Report.TXT", "R"}, {"report.txt", "r"}, {"REPORT.txt", "X"}},
                 {"ren REPORT.TXT final.txt"},
                 {{"Report.TXT", "R"}, {"final.txt", "r"}, {"REPORT.txt", "X"}}},
        PlanCase{"directory with names inside, from a /s listing",
                 {{"sub/", ""}, {"sub/a.txt", "A"}, {"sub/deep/", ""}, {"sub/deep/b", "B"}},
                 {"ren \"{root}\\sub\" \"new\"", "ren \"{root}\\sub\\a.txt\" \"x.txt\"",
                  "ren \"{root}\\sub\\deep\" \"d2\"", "ren \"{root}\\sub\\deep\\b\" \"y\""},
                 {{"new/", ""}, {"new/x.txt", "A"}, {"new/d2/", ""}, {"new/d2/y", "B"}}},
        PlanCase{"directories swapped with a name inside",
                 {{"x/", ""}, {"x/in", "I"}, {"y/", ""}},
                 {"ren \"{root}\\x\\in\" out", "ren x y", "ren y x"},
                 {{"y/", ""}, {"y/out", "I"}, {"x/", ""}}},
        PlanCase{"literal wildcard characters in a source",
                 {{"a*b", "S"}, {"a1b", "O"}},
                 {"ren \"a*b\" star"},
                 {{"star", "S"}, {"a1b", "O"}}}),
    [](const auto& param_info) {
      // GoogleTest takes only letters, digits and underscores in a parameter's name, so "case
      // only" becomes "case_only". Two cases of one suite must still differ after this
      // replacement.
      std::string name;
      for (const char c : param_info.param.name)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// New names are stored as given: two blanks in a row, single quotes, and text that a shell would
// run. Had a shell run "touch pwned", a file pwned would stand beside the renamed ones and the
// comparison of whole trees would fail. The byte FF occurs in no valid UTF-8, so the last case
// fails if names have to be valid UTF-8.
INSTANTIATE_TEST_SUITE_P(
    HostileNames, PlanTest,
    ::testing::Values(PlanCase{"blanks and quotes",
                               {{"my file.txt", "1"}, {"it's", "2"}},
                               {"ren \"my file.txt\" \"your  file .txt\"",
                                "ren \"it's\" \"'quoted'\""},
                               {{"your  file .txt", "1"}, {"'quoted'", "2"}}},
                      PlanCase{"shell syntax",
                               {{"a", "1"}, {"b", "2"}, {"c", "3"}},
                               {"ren a \"$(touch pwned)\"", "ren b \"`touch pwned`;x\"",
                                "ren c \"%COMSPEC% & touch pwned | y > z\""},
                               {{"$(touch pwned)", "1"},
                                {"`touch pwned`;x", "2"},
                                {"%COMSPEC% & touch pwned | y > z", "3"}}},
                      PlanCase{"code page and UTF-8 bytes",
                               {{"\x84\x94\x81\xE1.txt", "1"}, {"\xE2\x82\xAC\xFF", "2"}},
                               {"ren \"\x84\x94\x81\xE1.txt\" \"\x8E\x99\x9A.TXT\"",
                                "ren \xE2\x82\xAC\xFF gr\xC3\xBC\xC3\x9F"},
                               {{"\x8E\x99\x9A.TXT", "1"}, {"gr\xC3\xBC\xC3\x9F", "2"}}}),
    [](const auto& param_info) {
      std::string name;
      for (const char c : param_info.param.name)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// There is no tree for afterwards, because a refused list must leave before as it was.
// lines_reported counts from 1 and holds one entry per message, in the order the messages come.
struct ConflictCase {
  std::string name;
  Tree before;
  std::vector<std::string> lines;
  std::vector<std::size_t> lines_reported;
};

void PrintTo(const ConflictCase& c, std::ostream* os) { *os << c.name; }

class ConflictTest : public ::testing::TestWithParam<ConflictCase> {};

TEST_P(ConflictTest, RefusesTheWholeListNamingEachLineAndMovesNothing) {
  const ConflictCase& c = GetParam();
  ListRun list;
  make(list.dir, c.before);
  const RunResult run = list.run(c.lines);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  std::string expected_lines;
  for (const std::size_t line : c.lines_reported)
    expected_lines += "veltmora-cmd: Zeile " + std::to_string(line) + ": ";
  std::string reported_lines;  // each message line's own "Zeile N: " only
  // Here at stands at the start of a message line. The prefix is 20 characters long and the copy
  // runs through the ": " after the number, so "veltmora-cmd: Zeile 2: Datei ..." adds
  // "veltmora-cmd: Zeile 2: ". A line number quoted later in a message, as in "Schon in Zeile 8
  // umbenannt", is left out.
  for (std::size_t at = 0; at < run.err.size(); at = run.err.find('\n', at) + 1)
    if (run.err.compare(at, 20, "veltmora-cmd: Zeile ") == 0)
      reported_lines += run.err.substr(at, run.err.find(": ", at + 20) + 2 - at);
  EXPECT_EQ(reported_lines, expected_lines) << run.err;
  EXPECT_TRUE(run.err.ends_with("veltmora-cmd: Nichts umbenannt\n")) << run.err;
  EXPECT_EQ(without_lists(list.dir.contents()), c.before);
  EXPECT_EQ(lists_in(list.dir), std::vector<std::string>{"veltmora.aus"}) << "no undo list";
}

INSTANTIATE_TEST_SUITE_P(
    Conflicts, ConflictTest,
    ::testing::Values(
        ConflictCase{"missing source", {{"a", "A"}}, {"ren a b", "ren nothere c"}, {2}},
        ConflictCase{"missing directory", {{"a", "A"}}, {"ren \"{root}\\no\\a\" b"}, {1}},
        ConflictCase{"source twice", {{"a", "A"}}, {"ren a b", "ren a c"}, {2}},
        ConflictCase{"source twice in another case", {{"a", "A"}}, {"ren a b", "ren A c"}, {2}},
        ConflictCase{
            "two sources to one target", {{"a", "A"}, {"b", "B"}}, {"ren a c", "ren b c"}, {2}},
        ConflictCase{"targets equal ignoring case",
                     {{"a", "A"}, {"b", "B"}},
                     {"ren a New", "ren b NEW"},
                     {2}},
        ConflictCase{"target exists", {{"a", "A"}, {"b", "B"}}, {"ren a b"}, {1}},
        ConflictCase{"target exists in another case", {{"a", "A"}, {"B", "B"}}, {"ren a b"}, {1}},
        ConflictCase{"target is a directory", {{"a", "A"}, {"d/", ""}}, {"ren a d"}, {1}},
        ConflictCase{"bad lines and conflicts together",
                     {{"a", "A"}, {"b", "B"}, {"c", "C"}},
                     {"@echo off", "ren a b", "ren \"b\" - \"b\" \"b\"", "exe \"c\"", "ren c *.txt",
                      "del a", "ren missing x", "ren \"q\"uote\" y"},
                     {2, 3, 4, 5, 6, 7, 8}}),
    [](const auto& param_info) {
      std::string name;
      for (const char c : param_info.param.name)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(RenameList, RefusesTwoNamesOfOneFile) {
  ListRun list;
  list.dir.write("a", "A");
  // Both names now lead to one inode, so the two lines have different sources and different
  // targets but would move the same file. Comparing names cannot show this.
  ASSERT_EQ(::link(list.dir.file("a").c_str(), list.dir.file("h").c_str()), 0);
  const RunResult run = list.run({"ren a x", "ren h y"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("Zeile 2: "), std::string::npos) << run.err;
  EXPECT_EQ(names_besides_lists(list.dir), (std::vector<std::string>{"a", "h"}));
}

// Tens of thousands of lines in one directory, with their table's slots
// hinted ahead: each line is still told what a short list tells it.
TEST(RenameList, ALongListInOneDirectoryIsCheckedAsAShortOne) {
  ListRun list;
  constexpr int files = 40000;
  std::vector<std::string> lines;
  std::vector<std::string> after = {"m2"};
  for (int i = 0; i < files; ++i) {
    list.dir.write(numbered('f', i), "");
    lines.push_back("ren " + numbered('f', i) + " " + numbered('g', i));
    after.push_back(numbered('g', i));
  }
  list.dir.write("Mixed", "M");
  lines.insert(lines.begin() + 30000, "ren MIXED m2");  // found in its other case
  std::vector<std::string> refused = lines;
  refused.insert(refused.begin() + 35000, "ren missing x");
  refused.insert(refused.begin() + 38000, "ren F00007 y");  // the file of line 8

  const RunResult run = list.run(refused);
  EXPECT_EQ(run.exit_code, 1);
  // The whole of stderr is compared, so none of the other 40001 lines may draw a message.
  EXPECT_EQ(run.err,
            "veltmora-cmd: Zeile 35001: Datei nicht gefunden - missing\n"
            "veltmora-cmd: Zeile 38001: Schon in Zeile 8 umbenannt - F00007\n"
            "veltmora-cmd: Nichts umbenannt\n");
  EXPECT_EQ(names_besides_lists(list.dir).size(), files + 1u);

  const std::vector<std::string> before = names_besides_lists(list.dir);
  const RunResult done = list.run(lines);
  EXPECT_EQ(done.exit_code, 0) << done.err;
  std::sort(after.begin(), after.end());
  EXPECT_EQ(names_besides_lists(list.dir), after);

  // Its undo list, megabytes long, is written whole.
  const RunResult undo = run_interpreter(list.dir.path(), {list.lists.file("veltmora.und")});
  EXPECT_EQ(undo.exit_code, 0) << undo.err;
  EXPECT_EQ(names_besides_lists(list.dir), before);
}

// The new names of tens of thousands of lines in one directory: a name
// already there, in any of its spellings, one taken by an earlier line,
// exactly or but for case, and names that wait for others to move away are
// each told and done as in a short list.
TEST(RenameList, ALongListInOneDirectoryTakesItsNewNamesAsAShortOne) {
  ListRun list;
  constexpr int files = 40000;
  std::vector<std::string> lines;
  for (int i = 0; i < files; ++i) {
    // Each file holds its old name, so its contents tell later where it came from.
    list.dir.write(numbered('f', i), numbered('f', i));
    lines.push_back("ren " + numbered('f', i) + " " + numbered('g', i));
  }
  lines[100] = "ren f00100 f00101";  // round three names, through a temporary one
  lines[101] = "ren f00101 f00102";
  lines[102] = "ren f00102 f00100";
  for (const char* name : {"Taken", "TAKEN", "p0", "p1", "p2", "p3"}) list.dir.write(name, name);
  lines.emplace_back("ren p3 f00009");  // line 40001: free once line 10 has moved it away
  std::vector<std::string> refused = lines;
  refused.emplace_back("ren p0 taken");
  refused.emplace_back("ren p1 g00005");
  refused.emplace_back("ren p2 G00007");
  // Its spellings are told in the order the directory gives them.
  std::vector<std::string> spellings;
  {
    DIR* listing = ::opendir(list.dir.path().c_str());
    ASSERT_NE(listing, nullptr);
    while (const dirent* found = ::readdir(listing))
      if (std::string(found->d_name) == "Taken" || std::string(found->d_name) == "TAKEN")
        spellings.emplace_back(found->d_name);
    ::closedir(listing);
  }
  ASSERT_EQ(spellings.size(), 2u);

  const RunResult run = list.run(refused);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "veltmora-cmd: Zeile 40002: Neuer Name schon vorhanden - taken (als " +
                         spellings[0] +
                         ")\n"
                         "veltmora-cmd: Zeile 40002: Neuer Name schon vorhanden - taken (als " +
                         spellings[1] +
                         ")\n"
                         "veltmora-cmd: Zeile 40003: Neuer Name schon in Zeile 6 - g00005\n"
                         "veltmora-cmd: Zeile 40004: Neuer Name gleicht dem in Zeile 8 - G00007\n"
                         "veltmora-cmd: Nichts umbenannt\n");
  EXPECT_EQ(names_besides_lists(list.dir).size(), files + 6u);

  const RunResult done = list.run(lines);
  EXPECT_EQ(done.exit_code, 0) << done.err;
  const Tree after = without_lists(list.dir.contents());
  EXPECT_EQ(after.size(), files + 6u);
  // The bytes are the name a file had before: f00100 now is the file once called f00102, and so on
  // round the three.
  EXPECT_EQ(after.at("f00100"), "f00102");
  EXPECT_EQ(after.at("f00101"), "f00100");
  EXPECT_EQ(after.at("f00102"), "f00101");
  EXPECT_EQ(after.at("f00009"), "p3");
  EXPECT_EQ(after.at("g00009"), "f00009");
  EXPECT_EQ(after.at("g39999"), "f39999");
}

// Thousands of problems in one long list, of every kind the check finds in
// turn (a name already there, one taken again but for case, a missing old
// name between them): each line is told its own, with its own new name.
TEST(RenameList, EveryProblemOfALongListIsToldAtItsLine) {
  ListRun list;
  constexpr int lines_count = 40000;
  std::vector<std::string> lines;
  std::string expected;
  for (int i = 0; i < lines_count; ++i) {
    const std::string line = "veltmora-cmd: Zeile " + std::to_string(i + 1) + ": ";
    switch (i % 4) {
      case 0:
        list.dir.write(numbered('f', i), "");
        list.dir.write(numbered('e', i), "");
        lines.push_back("ren " + numbered('f', i) + " " + numbered('e', i));
        expected += line + "Neuer Name schon vorhanden - " + numbered('e', i) + "\n";
        break;
      case 1:
        list.dir.write(numbered('f', i), "");
        lines.push_back("ren " + numbered('f', i) + " " + numbered('d', i));
        break;
      case 2:
        list.dir.write(numbered('f', i), "");
        lines.push_back("ren " + numbered('f', i) + " " + numbered('D', i - 1));
        expected += line + "Neuer Name gleicht dem in Zeile " + std::to_string(i) + " - " +
                    numbered('D', i - 1) + "\n";
        break;
      default:
        lines.push_back("ren " + numbered('m', i) + " " + numbered('x', i));
        expected += line + "Datei nicht gefunden - " + numbered('m', i) + "\n";
    }
  }
  const std::vector<std::string> before = list.dir.names();

  const RunResult run = list.run(lines, {"--dry-run"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  // EXPECT_TRUE keeps a failure from printing both long texts; the message gives the first
  // differing byte instead. expected lacks the closing line, so an offset equal to its length
  // means the difference lies behind the last problem told.
  EXPECT_TRUE(run.err == expected + "veltmora-cmd: Nichts umbenannt\n")
      << "the first difference at byte "
      << std::mismatch(run.err.begin(), run.err.end(), expected.begin(), expected.end()).first -
             run.err.begin();
  EXPECT_EQ(names_besides_lists(list.dir), before);
}

// The paths of a dir /s list spell their directories many ways: each
// spelling finds the same directory, through ".", "..", and another case.
TEST(RenameList, EverySpellingOfADirectoryInAListFindsIt) {
  ListRun list;
  make(list.dir,
       {{"Sub/a", "A"}, {"Sub/b", "B"}, {"Sub/c", "C"}, {"Sub/deep/d", "D"}, {"other/e", "E"}});
  // The third line goes into other, back up to the root, finds Sub under the name SUB and stays
  // there for ".", so it renames Sub/c. The last one climbs two levels out of Sub\deep before it
  // enters other.
  const RunResult run = list.run({"ren \"{root}\\Sub\\a\" a2", "ren \"{root}\\sub\\b\" b2",
                                  "ren \"{root}\\other\\..\\SUB\\.\\c\" c2",
                                  "ren \"{root}\\sub\\deep\\..\\deep\\d\" d2",
                                  "ren \"{root}\\Sub\\deep\\..\\..\\other\\e\" e2"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // Only the renamed names are compared: the lists may stand beside them.
  const Tree after = list.dir.contents();
  for (const auto& [path, bytes] : Tree{{"Sub/a2", "A"},
                                        {"Sub/b2", "B"},
                                        {"Sub/c2", "C"},
                                        {"Sub/deep/d2", "D"},
                                        {"other/e2", "E"}})
    EXPECT_EQ(after.contains(path) ? after.at(path) : "(missing)", bytes) << path;
  for (const char* gone : {"Sub/a", "Sub/b", "Sub/c", "Sub/deep/d", "other/e"})
    EXPECT_FALSE(after.contains(gone)) << gone;
}

// The swap of a and b needs a spare name: a steps aside to ~vm1.tmp, b becomes a, and the
// temporary name becomes b. With c that makes four steps, but the total counts files and says 3.
// "ren c d", last in the list, is shown first.
TEST(RenameList, DryRunShowsThePlanAndChangesNothing) {
  ListRun list;
  make(list.dir, {{"a", "A"}, {"b", "B"}, {"c", "C"}});
  const Tree before = without_lists(list.dir.contents());
  const RunResult run = list.run({"ren a b", "ren b a", "ren c d"}, {"--dry-run"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "Verzeichnis " + list.dir.dos_root() +
                         "\n"
                         "\"c\" -> \"d\"\n"
                         "\"a\" -> \"~vm1.tmp\" (Zwischenname)\n"
                         "\"b\" -> \"a\"\n"
                         "\"~vm1.tmp\" -> \"b\"\n"
                         "3 Dateien würden umbenannt\n");
  EXPECT_EQ(without_lists(list.dir.contents()), before);
  EXPECT_EQ(lists_in(list.dir), std::vector<std::string>{"veltmora.aus"});
}

TEST(RenameList, TheUntouchedListOfTheProgramChangesNothing) {
  TempDirectory dir;
  make(dir, {{"a b.txt", "A"}, {"\x9A.TXT", "B"}, {"$(x);%y%", "C"}, {"sub/", ""}});
  test_support::ChildRun generation;
  generation.arguments = {"*"};
  generation.directory = dir.path();
  generation.environment = {std::string("COMSPEC=") + VELTMORA_CMD_PATH};
  ASSERT_EQ(test_support::run_child(VELTMORA_PATH, generation).exit_status, 0);
  // Taken with the program's own list in it and compared unfiltered at the end, so neither run may
  // alter that list or leave an undo list beside it.
  const Tree before = dir.contents();
  ASSERT_TRUE(before.contains("veltmora.aus"));

  const RunResult dry = run_interpreter(dir.path(), {"--dry-run", "veltmora.aus"});
  EXPECT_EQ(dry.exit_code, 0) << dry.err;
  const RunResult run = run_interpreter(dir.path(), {"veltmora.aus"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "Nichts umzubenennen\n");
  EXPECT_EQ(dir.contents(), before);
}

TEST(RenameList, AnEarlierUndoListIsNeverOverwritten) {
  ListRun list;
  make(list.dir, {{"a", "A"}});
  list.lists.write("veltmora.und", "mine");
  EXPECT_EQ(list.run({"ren a b"}).exit_code, 0);
  EXPECT_EQ(list.run({"ren b c"}).exit_code, 0);
  EXPECT_EQ(list.lists.read("veltmora.und"), "mine");
  EXPECT_EQ(lists_in(list.dir), (std::vector<std::string>{"veltmora.aus", "veltmora.u01",
                                                          "veltmora.u02", "veltmora.und"}));
  // Undone newest first: u02 turns c back into b, and only then does u01 find the b it turns into
  // a.
  EXPECT_EQ(run_interpreter(list.dir.path(), {list.lists.file("veltmora.u02")}).exit_code, 0);
  EXPECT_EQ(run_interpreter(list.dir.path(), {list.lists.file("veltmora.u01")}).exit_code, 0);
  EXPECT_EQ(without_lists(list.dir.contents()), (Tree{{"a", "A"}}));
}

// With no reader left, writing to the pipe raises SIGPIPE or fails with EPIPE. The run must carry
// out the whole swap all the same and end in 0.
TEST(RenameList, AReaderThatWentAwayDoesNotCutTheRunShort) {
  ListRun list;
  make(list.dir, {{"a", "A"}, {"b", "B"}});
  list.lists.write("veltmora.aus", crlf({"ren a b", "ren b a"}));
  int pipe_ends[2];
  // The read end is closed before the fork, so the child does not inherit it; a reader still open
  // there would keep the pipe working and the test would prove nothing.
  ASSERT_EQ(::pipe(pipe_ends), 0);
  ::close(pipe_ends[0]);
  const std::string list_path = list.lists.file("veltmora.aus");
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipe_ends[1], STDOUT_FILENO);
    // _exit leaves out the exit handlers and buffers copied from the test process. The codes 126
    // and 127 tell a failed chdir from a failed exec.
    if (::chdir(list.dir.path().c_str()) != 0) ::_exit(126);
    ::execl(VELTMORA_CMD_PATH, VELTMORA_CMD_PATH, list_path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipe_ends[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit code, so WIFEXITED has to be asked before WEXITSTATUS.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(without_lists(list.dir.contents()), (Tree{{"a", "B"}, {"b", "A"}}));
}

// A single command instead of a list: the old name is found ignoring case, and the new one keeps
// ";" and "$(x)" as plain characters. contents() is compared unfiltered, so this way must leave no
// undo list.
TEST(RenameList, OneRenameAfterSlashC) {
  TempDirectory dir;
  dir.write("Old Name.txt", "x");
  const RunResult run = run_command(dir.path(), "ren \"old name.txt\" \"new;$(x).txt\"");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "1 Datei umbenannt\n");
  EXPECT_EQ(dir.contents(), (Tree{{"new;$(x).txt", "x"}}));
  const RunResult refused = run_command(dir.path(), "rename \"new;$(x).txt\" *.txt");
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(dir.contents(), (Tree{{"new;$(x).txt", "x"}}));
}

TEST(RenameList, HelpAndVersion) {
  TempDirectory dir;
  const RunResult help = run_interpreter(dir.path(), {"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(help.out.starts_with("Aufruf: veltmora-cmd")) << help.out;
  EXPECT_NE(help.out.find("--dry-run"), std::string::npos);
  const RunResult version = run_interpreter(dir.path(), {"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_TRUE(version.out.starts_with("veltmora-cmd ")) << version.out;
  EXPECT_TRUE(dir.names().empty());
}

// The bare word dir is taken as the path of a list, not as a command, and the empty directory has
// no such file.
TEST(RenameList, AMissingListIsRefused) {
  TempDirectory dir;
  const RunResult run = run_interpreter(dir.path(), {"dir"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_TRUE(run.err.starts_with("veltmora-cmd: Liste nicht lesbar - dir")) << run.err;
}

}  // namespace
}  // namespace veltmora::cmd
