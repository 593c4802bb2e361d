// Which names a dir command lists, run through the real executable in a
// real directory tree and compared byte for byte.
#include <dirent.h>
#include <gtest/gtest.h>

#include "interpreter/tests/support/expand.h"
#include "interpreter/tests/support/run_interpreter.h"
#include "tests/support/report_text.h"
#include "tests/support/temp_directory.h"

namespace veltmora::cmd {
namespace {

using namespace test_support;

// Names in mixed case, with no dot, one dot and two dots, and two that start with a dot and so
// count as hidden. The files under sub and .git bring their directories with them.
const std::vector<std::string> tree = {
    "a",        "a.txt",     "B.TXT",     "c.doc",           "notes.tar.gz",
    ".profile", "sub/x.txt", "sub/Y.DOC", "sub/inner/k.txt", ".git/config",
};

// What a plain listing of the tree gives in name order: the two hidden entries are missing, sub
// stands among the files, and B.TXT falls between a.txt and c.doc because case is folded.
const std::vector<std::string> top = {"a", "a.txt", "B.TXT", "c.doc", "notes.tar.gz", "sub"};

// One command line and its exact output. An empty expected list means that the command must fail
// as "not found", not that it succeeds with no output.
struct ListingCase {
  std::string command;
  std::vector<std::string> expected;  // "{root}" stands for the tree's DOS path
};

// GoogleTest finds this overload by argument-dependent lookup and shows the command as the
// parameter of a failing case.
void PrintTo(const ListingCase& c, std::ostream* os) { *os << c.command; }

class ListingTest : public ::testing::TestWithParam<ListingCase> {};

// Each case builds its own tree, so the root path is known only at run time; that is why both the
// command and the expected names go through expand. A successful case must also leave the error
// stream empty, so a stray warning fails it even when the listing is right.
TEST_P(ListingTest, ListsExactly) {
  TempDirectory dir;
  dir.add(tree);
  const ListingCase& c = GetParam();
  const RunResult run = run_command(dir.path(), expand(c.command, dir.dos_root()));
  EXPECT_EQ(run.out, crlf(expand(c.expected, dir.dos_root())));
  if (c.expected.empty()) {
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "veltmora-cmd: Datei nicht gefunden\n");
  } else {
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
  }
}

// *.* lists the same as no pattern at all, including a and sub, which have no dot. In notes.* the
// star runs across the second dot. Cases without /o:n expect a single name, so the directory's own
// order cannot matter.
INSTANTIATE_TEST_SUITE_P(Wildcards, ListingTest,
                         ::testing::Values(ListingCase{"dir /b /o:n", top},
                                           ListingCase{"dir *.* /b /o:n", top},
                                           ListingCase{"dir * /b /o:n", top},
                                           ListingCase{"dir *.txt /b /o:n", {"a.txt", "B.TXT"}},
                                           ListingCase{"dir *.TXT /b /o:n", {"a.txt", "B.TXT"}},
                                           ListingCase{"dir ?.txt /b /o:n", {"a.txt", "B.TXT"}},
                                           ListingCase{"dir A.TXT /b", {"a.txt"}},
                                           ListingCase{"dir *.gz /b", {"notes.tar.gz"}},
                                           ListingCase{"dir notes.* /b", {"notes.tar.gz"}},
                                           ListingCase{"DIR /B /O:N *.DOC", {"c.doc"}},
                                           ListingCase{"dir \"*.doc\" /b", {"c.doc"}}));

// A trailing .* also accepts a name without any dot, so a.* finds a. A single trailing dot asks
// for names without a dot: *. finds a and sub but not c.doc.
INSTANTIATE_TEST_SUITE_P(Dots, ListingTest,
                         ::testing::Values(ListingCase{"dir a.* /b /o:n", {"a", "a.txt"}},
                                           ListingCase{"dir *. /b /o:n", {"a", "sub"}},
                                           ListingCase{"dir a. /b", {"a"}}));

// A pattern that names a directory lists what is in it, not the directory itself. Path parts
// ignore case as file names do, .. is resolved inside a path, and C: with no backslash after it
// means the current directory.
INSTANTIATE_TEST_SUITE_P(
    Directories, ListingTest,
    ::testing::Values(ListingCase{"dir sub /b /o:n", {"inner", "x.txt", "Y.DOC"}},
                      ListingCase{"dir SUB /b /o:n", {"inner", "x.txt", "Y.DOC"}},
                      ListingCase{"dir sub\\ /b /o:n", {"inner", "x.txt", "Y.DOC"}},
                      ListingCase{"dir SUB\\*.doc /b", {"Y.DOC"}},
                      ListingCase{"dir sub\\inner\\..\\*.txt /b", {"x.txt"}},
                      ListingCase{"dir . /b /o:n", top}, ListingCase{"dir sub\\.. /b /o:n", top},
                      ListingCase{"dir {root}\\sub\\*.txt /b", {"x.txt"}},
                      ListingCase{"dir C:*.doc /b", {"c.doc"}}));

// Patterns for the same directory give one merged list: a.txt fits both *.txt and a* but appears
// once. A pattern that finds nothing is no error as long as another one finds something, so
// nosuch\*.* leaves exit code 0 and no message.
INSTANTIATE_TEST_SUITE_P(
    SeveralPatterns, ListingTest,
    ::testing::Values(ListingCase{"dir *.txt *.doc a* /b /o:n", {"a", "a.txt", "B.TXT", "c.doc"}},
                      ListingCase{"dir *.txt sub\\*.txt /b /o:n", {"a.txt", "B.TXT", "x.txt"}},
                      ListingCase{"dir /o:n *.doc /b nosuch\\*.*", {"c.doc"}}));

// No match, a missing directory, a missing name and a file used as a directory all end in the same
// message and exit code 1.
INSTANTIATE_TEST_SUITE_P(NothingFound, ListingTest,
                         ::testing::Values(ListingCase{"dir *.tar /b", {}},
                                           ListingCase{"dir nosuch\\*.* /b", {}},
                                           ListingCase{"dir nosuch /b", {}},
                                           ListingCase{"dir a.txt\\x /b", {}}));

// Any /a replaces the default that leaves hidden entries out: /a:-d therefore shows .profile,
// while /a:-h has to exclude it again. Without /a even .* finds nothing, although the pattern
// itself matches .profile.
INSTANTIATE_TEST_SUITE_P(
    HiddenEntries, ListingTest,
    ::testing::Values(ListingCase{"dir /a /b /o:n",
                                  {".git", ".profile", "a", "a.txt", "B.TXT", "c.doc",
                                   "notes.tar.gz", "sub"}},
                      ListingCase{"dir /a:h /b /o:n", {".git", ".profile"}},
                      ListingCase{"dir /ad /b /o:n", {".git", "sub"}},
                      ListingCase{"dir /a:-d /b /o:n",
                                  {".profile", "a", "a.txt", "B.TXT", "c.doc", "notes.tar.gz"}},
                      ListingCase{"dir /a:-h /b /o:n", top}, ListingCase{"dir .* /b /o:n", {}}));

// With /s the bare form prints full paths. A directory's own entries all come before those of its
// subdirectories, so sub\inner precedes sub\x.txt but sub\inner\k.txt follows sub\Y.DOC. The walk
// does not depend on the pattern: sub does not match *.txt, yet it is searched. In the last case
// both patterns apply inside sub, and their results form one sorted block.
INSTANTIATE_TEST_SUITE_P(
    Subdirectories, ListingTest,
    ::testing::Values(
        ListingCase{"dir /s /b /o:n",
                    {"{root}\\a", "{root}\\a.txt", "{root}\\B.TXT", "{root}\\c.doc",
                     "{root}\\notes.tar.gz", "{root}\\sub", "{root}\\sub\\inner",
                     "{root}\\sub\\x.txt", "{root}\\sub\\Y.DOC", "{root}\\sub\\inner\\k.txt"}},
        ListingCase{
            "dir *.txt /s /b /o:n",
            {"{root}\\a.txt", "{root}\\B.TXT", "{root}\\sub\\x.txt", "{root}\\sub\\inner\\k.txt"}},
        ListingCase{"dir sub /s /b /o:n",
                    {"{root}\\sub\\inner", "{root}\\sub\\x.txt", "{root}\\sub\\Y.DOC",
                     "{root}\\sub\\inner\\k.txt"}},
        ListingCase{"dir /s /a /b /o:n *.*",
                    {"{root}\\.git", "{root}\\.profile", "{root}\\a", "{root}\\a.txt",
                     "{root}\\B.TXT", "{root}\\c.doc", "{root}\\notes.tar.gz", "{root}\\sub",
                     "{root}\\.git\\config", "{root}\\sub\\inner", "{root}\\sub\\x.txt",
                     "{root}\\sub\\Y.DOC", "{root}\\sub\\inner\\k.txt"}},
        // The hidden .git is neither listed nor searched unless /a lets hidden entries in.
        ListingCase{"dir config /s /b", {}},
        ListingCase{"dir config /s /a:-d /b", {"{root}\\.git\\config"}},
        ListingCase{"dir config /s /a:-h /b", {}},
        ListingCase{"dir .git /s /b", {"{root}\\.git\\config"}},  // named, so searched
        ListingCase{"dir *.txt sub\\*.doc /s /b /o:n",
                    {"{root}\\a.txt", "{root}\\B.TXT", "{root}\\sub\\x.txt", "{root}\\sub\\Y.DOC",
                     "{root}\\sub\\inner\\k.txt"}}));

// /l changes only what is printed: B.TXT keeps its place and appears as b.txt. With /s the root's
// path is lowered too, hence {lower} in place of {root}.
INSTANTIATE_TEST_SUITE_P(
    LowerCase, ListingTest,
    ::testing::Values(ListingCase{"dir /b /l /o:n",
                                  {"a", "a.txt", "b.txt", "c.doc", "notes.tar.gz", "sub"}},
                      ListingCase{"dir /s /l /b Y.doc", {"{lower}\\sub\\y.doc"}}));

}  // namespace
}  // namespace veltmora::cmd
