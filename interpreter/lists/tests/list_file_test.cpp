// Reading rename lists: which lines are renames, which are passed over and
// which refuse the list, without touching the file system.
#include "interpreter/lists/list_file.h"

#include <gtest/gtest.h>

namespace veltmora::cmd {
namespace {

struct Pair {
  std::string source;
  std::string target;
};

// One input line with its expected outcome: renames, a refusal, or neither. Accepted and
// passed-over cases leave `refused` at its default.
struct LineCase {
  std::string text;
  std::vector<Pair> renames;  // expected renames; none and no problem means passed over
  bool refused = false;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LineCase. Failures then show the input line instead of a dump of the object's bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.text; }

class ListLineTest : public ::testing::TestWithParam<LineCase> {};

// Runs once for each LineCase of the three suites below. An ordinary list must never be taken for
// an undo list, so that is checked for every case.
TEST_P(ListLineTest, ReadsTheLine) {
  const LineCase& c = GetParam();
  const RenameList list = read_rename_list(c.text);
  EXPECT_FALSE(list.undo);
  // An assertion rather than an expectation: the loop indexes both vectors by the same count and
  // must not run when they differ in length.
  ASSERT_EQ(list.renames.size(), c.renames.size());
  for (std::size_t i = 0; i < c.renames.size(); ++i) {
    EXPECT_EQ(list.renames[i].source, c.renames[i].source);
    EXPECT_EQ(list.renames[i].target, c.renames[i].target);
  }
  EXPECT_EQ(list.problems.size(), c.refused ? 1u : 0u);
  if (c.refused) {
    // Lines count from 1, and each case's text holds a single line.
    EXPECT_EQ(list.problems[0].line, 1u);
    EXPECT_FALSE(list.problems[0].message.empty());
  }
}

// The accepted forms: the command in any case, with or without @, blanks or tabs between the
// parts, no blank needed before a quote, and a line end that may be LF, CR LF or missing. Names
// come through byte for byte, even where they are not UTF-8 or look like shell syntax. Byte 0x1A
// ends the list, so the last case yields a to b and nothing of the second ren.
INSTANTIATE_TEST_SUITE_P(
    Renames, ListLineTest,
    ::testing::Values(LineCase{"ren \"a b.txt\" \"c d.txt\"\r\n", {{"a b.txt", "c d.txt"}}},
                      LineCase{"REN a.txt b.txt\n", {{"a.txt", "b.txt"}}},
                      LineCase{"Rename a b", {{"a", "b"}}}, LineCase{"@ren a b\r\n", {{"a", "b"}}},
                      LineCase{"  \t@ ren\ta\t b  \r\n", {{"a", "b"}}},
                      LineCase{"ren\"a\" \"b\"", {{"a", "b"}}},
                      LineCase{"ren \"C:\\x\\a\" \"b\"", {{"C:\\x\\a", "b"}}},
                      LineCase{"ren \"a*b\" \"c\"", {{"a*b", "c"}}},  // sources are literal
                      LineCase{"ren \"\x84\x94\x81\" \"\xC3\xA4\"", {{"\x84\x94\x81", "\xC3\xA4"}}},
                      LineCase{"ren \"$(touch x)\" \"`id`;%PATH%\"",
                               {{"$(touch x)", "`id`;%PATH%"}}},
                      LineCase{"ren \"a\" \"a\"\r\n", {}},  // the untouched line does nothing
                      // untouched lines are passed over before any test of their names
                      LineCase{"ren \"back\\slash.jpg\" \"back\\slash.jpg\"\r\n", {}},
                      LineCase{"ren \"say \"hi\"\" \"say \"hi\"\"\r\n", {}},
                      LineCase{"ren \"C:\\t\\sub dir\\in.jpg\" \"C:\\t\\sub dir\\in.jpg\"\r\n", {}},
                      // a /s line changed in its last part only renames in that directory
                      LineCase{"ren \"C:\\t\\sub dir\\in.jpg\" \"C:\\t\\sub dir\\out.jpg\"",
                               {{"C:\\t\\sub dir\\in.jpg", "out.jpg"}}},
                      LineCase{"\xEF\xBB\xBFren a b\r\n", {{"a", "b"}}},  // a UTF-8 mark
                      LineCase{"ren a b\x1Aren c d\r\n", {{"a", "b"}}}));

// Lines that give neither a rename nor a problem. REM may stand alone, and echo off may carry a
// trailing blank; its counterpart echo on is among the refused lines below.
INSTANTIATE_TEST_SUITE_P(PassedOver, ListLineTest,
                         ::testing::Values(LineCase{"\r\n", {}}, LineCase{"   \t\r\n", {}},
                                           LineCase{"rem ren a b\r\n", {}}, LineCase{"REM\r\n", {}},
                                           LineCase{":: ren a b\r\n", {}},
                                           LineCase{"@echo off\r\n", {}},
                                           LineCase{"ECHO OFF \r\n", {}}));

// Each line gives exactly one problem and no rename. The word remark shows that rem must stand as
// a word of its own, and a*.txt style patterns are refused in the new name although a source may
// hold a literal star. A new name with a path passes only if its directory equals the old one's.
// Texts with NUL bytes need their length spelled out, as a plain literal would end at the first
// NUL: 2 bytes of mark and 6 of text make 8.
INSTANTIATE_TEST_SUITE_P(
    Refused, ListLineTest,
    ::testing::Values(LineCase{"ren \"X\" - \"X\" \"X\"\r\n", {}, true},  // the other list's line
                      LineCase{"exe \"X\"\r\n", {}, true}, LineCase{"del \"X\"\r\n", {}, true},
                      LineCase{"echo on\r\n", {}, true}, LineCase{"remark\r\n", {}, true},
                      LineCase{"ren a\r\n", {}, true}, LineCase{"ren\r\n", {}, true},
                      LineCase{"ren a b c\r\n", {}, true}, LineCase{"ren a *.txt\r\n", {}, true},
                      LineCase{"ren a b?\r\n", {}, true},
                      LineCase{"ren \"a\"b\" \"c\"\r\n", {}, true},
                      LineCase{"ren a\"b c\r\n", {}, true}, LineCase{"ren \"a b\r\n", {}, true},
                      LineCase{"ren a \"\"\r\n", {}, true}, LineCase{"ren \"\" b\r\n", {}, true},
                      LineCase{"ren a .\r\n", {}, true}, LineCase{"ren a ..\r\n", {}, true},
                      LineCase{"ren a x/y\r\n", {}, true}, LineCase{"ren a x\\y\r\n", {}, true},
                      LineCase{"ren a C:y\r\n", {}, true},
                      LineCase{"ren \"C:\\t\\a\" \"C:\\u\\b\"\r\n", {}, true},  // another directory
                      LineCase{"ren \"C:\\t\\a\" \"C:\\t\\x\\b\"\r\n", {}, true},
                      LineCase{"ren a b\r\r\n", {}, true},                      // a stray CR
                      LineCase{std::string("\xFF\xFEr\0e\0n\0", 8), {}, true},  // UTF-16
                      LineCase{std::string("ren a \"x\0y\"\r\n", 13), {}, true}));

// A refused text and the full wording expected for it, so a changed message in the reader must be
// changed here too.
struct MessageCase {
  std::string text;
  std::string message;
};

void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.text; }

class ListMessageTest : public ::testing::TestWithParam<MessageCase> {};

// The suite above only asks that a message is there; this one compares its text. The size is
// asserted first because the first element is read next.
TEST_P(ListMessageTest, NamesWhatIsWrong) {
  const RenameList list = read_rename_list(GetParam().text);
  ASSERT_EQ(list.problems.size(), 1u);
  EXPECT_EQ(list.problems[0].message, GetParam().message);
}

// A stray CR is shown escaped in the message, not sent raw. UTF-16 is recognised both with its
// byte order mark and, in the last case, by the NUL bytes alone.
INSTANTIATE_TEST_SUITE_P(
    Messages, ListMessageTest,
    ::testing::Values(
        MessageCase{"ren a b\r\r\n", "Zeilenende CR ohne LF mitten in der Zeile - ren a b\\r"},
        MessageCase{"ren \"a\"b\" \"c\"\r\n", "Name mit Anführungszeichen - \"a\"b\" \"c\""},
        MessageCase{std::string("\xFF\xFEr\0e\0n\0 \0", 10),
                    "Liste in UTF-16, bitte als UTF-8 speichern"},
        MessageCase{std::string("r\0e\0n\0 \0", 8), "Liste in UTF-16, bitte als UTF-8 speichern"}));

TEST(ListFile, CountsLinesOverPassedOverOnesAndBothLineEnds) {
  const RenameList list = read_rename_list("@echo off\r\nrem x\n\nren a b\r\nexe c\nren d e");
  ASSERT_EQ(list.renames.size(), 2u);
  EXPECT_EQ(list.renames[0].line, 4u);
  EXPECT_EQ(list.renames[1].line, 6u);
  ASSERT_EQ(list.problems.size(), 1u);
  EXPECT_EQ(list.problems[0].line, 5u);
}

// The marker in the first line makes it an undo list. Each "rem Datei" line gives the identity for
// the ren that follows it, stored at the same index as the rename; other rem lines are still
// passed over.
TEST(ListFile, ReadsAnUndoListWithTheFileOfEachStep) {
  const RenameList list = read_rename_list(std::string(undo_list_marker) +
                                           "\r\nrem anything\r\nrem Datei 12:345\r\n"
                                           "ren \"C:\\t\\b\" \"a\"\r\n");
  EXPECT_TRUE(list.undo);
  EXPECT_TRUE(list.problems.empty());
  ASSERT_EQ(list.renames.size(), 1u);
  EXPECT_EQ(list.identities[0], (FileIdentity{12, 345}));
}

TEST(ListFile, RefusesAnUndoStepWithoutItsFile) {
  const RenameList list = read_rename_list(std::string(undo_list_marker) +
                                           "\r\nren \"C:\\t\\b\" \"a\"\r\nrem Datei 1:x\r\n");
  ASSERT_EQ(list.problems.size(), 2u);
  EXPECT_EQ(list.problems[0].line, 2u);
  EXPECT_EQ(list.problems[1].line, 3u);
}

// No value means that the command is not a rename at all, and main() then tries it as dir. A rem
// is no rename here either, though a list passes over it.
TEST(ListFile, TakesOnlyRenamesAfterSlashC) {
  EXPECT_FALSE(read_rename_command("dir /b").has_value());
  EXPECT_FALSE(read_rename_command("rem x").has_value());
  const auto rename = read_rename_command("ren \"a b\" c");
  ASSERT_TRUE(rename.has_value());
  ASSERT_EQ(rename->renames.size(), 1u);
  EXPECT_EQ(rename->renames[0].source, "a b");
  // A rename with a bad new name does give a value, with the problem inside, so that it is
  // reported as a rename and not taken for another command.
  EXPECT_TRUE(read_rename_command("rename a *")->problems.size() == 1);
}

}  // namespace
}  // namespace veltmora::cmd
