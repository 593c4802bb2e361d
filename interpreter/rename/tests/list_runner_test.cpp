// What the list runner promises beyond the plan: no name leads out of the
// list's directory, the undo names every step it does not take back, one
// runner at a time in a directory, and what would stop a run part way is
// told before anything moves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "common/posix/directory_flock.h"
#include "interpreter/tests/support/expand.h"
#include "interpreter/tests/support/list_files.h"
#include "interpreter/tests/support/run_interpreter.h"
#include "tests/support/child_process.h"
#include "tests/support/held_still.h"
#include "tests/support/poll_until.h"
#include "tests/support/report_text.h"
#include "tests/support/temp_directory.h"

namespace veltmora::cmd {
namespace {

using namespace test_support;
using Tree = std::map<std::string, std::string>;

// A list written into `dir` ("{root}" is its DOS path) and run there.
RunResult run_list(const TempDirectory& dir, const std::vector<std::string>& lines,
                   const std::string& name = "veltmora.aus") {
  // The placeholder is replaced before the line ends are added, and a list already there under
  // this name is written anew, which lets a test call this in a loop.
  dir.write(name, crlf(expand(lines, dir.dos_root())));
  return run_interpreter(dir.path(), {name});
}

// --- Confinement -----------------------------------------------------------

// A parent holding a secret, and the list's directory `t` inside it.
struct Parent {
  // Owns the whole tree, so the secret and `t` go away together when the test ends.
  TempDirectory top;
  std::string tree() const { return top.file("t"); }
  std::string tree_dos() const { return top.dos_root() + "\\t"; }
  // The secret lies right beside `t`, one ".." away from the list, so a runner that climbs out of
  // its directory would reach it.
  Parent() {
    top.write("secret.txt", "SECRET");
    top.add({"t/"});
  }
};

// Backslashes are ordinary bytes in a Linux file name, so one entry in `t` can be spelled exactly
// like the DOS path of the secret. The list must then mean that entry, in the run and in the undo.
TEST(Confinement, ADecoyNamedAsAPathOutsideRenamesItself) {
  Parent parent;
  const std::string decoy = parent.top.dos_root() + "\\secret.txt";
  std::filesystem::path tree = parent.tree();
  parent.top.write("t/" + decoy, "decoy");
  parent.top.write("t/photo1.jpg", "1");
  // Makes `x` a real directory, so that "x\..\..\secret.txt" would also work as a path and lead to
  // the secret; without it the second decoy would prove little.
  parent.top.write("t/x/keep", "");
  parent.top.write("t/x\\..\\..\\secret.txt", "decoy 2");
  parent.top.write("t/veltmora.aus", crlf({"ren \"" + decoy + "\" \"bild_001.jpg\"",
                                           "ren \"photo1.jpg\" \"bild_002.jpg\"",
                                           "ren \"x\\..\\..\\secret.txt\" \"bild_003.jpg\""}));
  const RunResult run = run_interpreter(tree, {"veltmora.aus"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // The secret still has its name and bytes, while both decoys arrive under the new names their
  // lines gave.
  EXPECT_EQ(parent.top.read("secret.txt"), "SECRET");
  EXPECT_EQ(parent.top.read("t/bild_001.jpg"), "decoy");
  EXPECT_EQ(parent.top.read("t/bild_003.jpg"), "decoy 2");
  const RunResult undo = run_interpreter(tree, {"veltmora.und"});
  EXPECT_EQ(undo.exit_code, 0) << undo.err;
  // The undo has to write the old names so that they are again read as single entries and not as
  // paths out of `t`.
  EXPECT_EQ(parent.top.read("t/" + decoy), "decoy");
  EXPECT_EQ(parent.top.read("t/x\\..\\..\\secret.txt"), "decoy 2");
}

// One source path that must be refused, with the reason the message has to give.
struct OutsideCase {
  std::string name;
  std::string source;  // "{top}" is the parent's DOS path, "{t}" the tree's
  std::string reason;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const OutsideCase& c, std::ostream* os) { *os << c.name; }

class OutsideTest : public ::testing::TestWithParam<OutsideCase> {};

TEST_P(OutsideTest, RefusesTheListAndMovesNothing) {
  Parent parent;
  parent.top.write("t/a", "A");
  parent.top.write("t/real/inner", "I");
  // `up` leads out of the list's directory and `link` stays within it; both must be refused, so
  // the rule is about links in the path and not about where they end.
  ASSERT_EQ(::symlink("..", parent.top.file("t/up").c_str()), 0);
  ASSERT_EQ(::symlink("real", parent.top.file("t/link").c_str()), 0);
  std::string source = GetParam().source;
  // The search starts over after each replacement and ends because the inserted DOS path holds no
  // placeholder. "{t}" does not match inside "{top}", so the order of the two loops does not
  // matter.
  for (std::size_t at = source.find("{top}"); at != std::string::npos; at = source.find("{top}"))
    source.replace(at, 5, parent.top.dos_root());
  for (std::size_t at = source.find("{t}"); at != std::string::npos; at = source.find("{t}"))
    source.replace(at, 3, parent.tree_dos());
  parent.top.write("t/veltmora.aus", crlf({"ren a b", "ren \"" + source + "\" \"x\""}));
  // Taken after the list is written, so the comparison at the end also catches an undo list or a
  // side file left behind.
  const Tree before = parent.top.contents();
  const RunResult run = run_interpreter(parent.tree(), {"veltmora.aus"});
  EXPECT_EQ(run.exit_code, 1);
  // The whole error output is compared: the line number is the list's own, counted from 1, and the
  // path appears as the list spells it, not resolved.
  EXPECT_EQ(run.err, "veltmora-cmd: Zeile 2: " + GetParam().reason + " - " + source +
                         "\nveltmora-cmd: Nichts umbenannt\n");
  EXPECT_EQ(parent.top.contents(), before);
}

// "back_out_and_in" ends at `t\a`, inside the directory, but passes through the parent on its way:
// `real\..` is `t`, the next `..` leaves it. Leaving once is enough to be refused. The names
// become test name suffixes, which may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Paths, OutsideTest,
    ::testing::Values(
        OutsideCase{"absolute", "{top}\\secret.txt", "Außerhalb des Verzeichnisses der Liste"},
        OutsideCase{"dot_dot", "..\\secret.txt", "Außerhalb des Verzeichnisses der Liste"},
        OutsideCase{"back_out_and_in", "real\\..\\..\\t\\a",
                    "Außerhalb des Verzeichnisses der Liste"},
        OutsideCase{"the_root", "C:\\etc\\passwd", "Außerhalb des Verzeichnisses der Liste"},
        OutsideCase{"link_out", "up\\secret.txt", "Symbolischer Verweis im Pfad, nicht gefolgt"},
        OutsideCase{"link_in", "{t}\\link\\inner", "Symbolischer Verweis im Pfad, nicht gefolgt"}),
    [](const auto& param_info) { return param_info.param.name; });

// Both directories hold a notes.txt with different bytes, so taking the name from the current
// directory would show at once. The undo list has to land beside the list too, not where the run
// was started.
TEST(Confinement, BareNamesAreTheListsDirectorysNotTheCurrentOne) {
  TempDirectory top;
  top.write("notes.txt", "here");
  top.write("photos/notes.txt", "there");
  top.write("photos/veltmora.aus", crlf({"ren notes.txt n.txt"}));
  const RunResult run = run_interpreter(top.path(), {"photos/veltmora.aus"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(top.read("notes.txt"), "here");
  EXPECT_EQ(top.read("photos/n.txt"), "there");
  EXPECT_TRUE(top.exists("photos/veltmora.und"));
}

// --- The undo --------------------------------------------------------------

TEST(Undo, AFileAnEditorSavedUnderItsNewNameGetsItsOldNameBack) {
  TempDirectory dir;
  dir.write("a.txt", "old text");
  ASSERT_EQ(run_list(dir, {"ren a.txt b.txt"}).exit_code, 0);
  // An editor writes a new file and renames it over the old one.
  dir.write("b.txt.new", "new text");
  // The rename puts a different file under the name b.txt, so the undo cannot know it as the file
  // it once renamed. It still gives the old name back, with the editor's text.
  ASSERT_EQ(::rename(dir.file("b.txt.new").c_str(), dir.file("b.txt").c_str()), 0);
  const RunResult undo = run_interpreter(dir.path(), {"veltmora.und"});
  EXPECT_EQ(undo.exit_code, 0) << undo.err;
  EXPECT_EQ(undo.out, "1 Schritt zurückgenommen\n");
  // The note goes to the error output although the exit status stays 0: it informs and does not
  // count as a failure.
  EXPECT_NE(undo.err.find("Unter dem neuen Namen neu gespeichert, trotzdem zurückbenannt"),
            std::string::npos)
      << undo.err;
  EXPECT_EQ(without_lists(dir.contents()), (Tree{{"a.txt", "new text"}}));
}

// After the swap `b` holds "A", and that is the file saved anew. Taking back a swap is three
// steps, one of them through a temporary name, yet the note may appear only once.
TEST(Undo, AFileOfASwapSavedAnewGoesBackAndIsToldOnce) {
  TempDirectory dir;
  dir.write("a", "A");
  dir.write("b", "B");
  ASSERT_EQ(run_list(dir, {"ren a b", "ren b a"}).exit_code, 0);
  dir.write("b.new", "A edited");
  ASSERT_EQ(::rename(dir.file("b.new").c_str(), dir.file("b").c_str()), 0);
  const RunResult undo = run_interpreter(dir.path(), {"veltmora.und"});
  EXPECT_EQ(undo.exit_code, 0) << undo.err;
  EXPECT_EQ(undo.out, "3 Schritte zurückgenommen\n");
  const std::string note = "Unter dem neuen Namen neu gespeichert, trotzdem zurückbenannt";
  const std::size_t first = undo.err.find(note);
  EXPECT_NE(first, std::string::npos) << undo.err;
  // The search goes on just behind the first hit, so it finds something only if the note was given
  // twice.
  EXPECT_EQ(undo.err.find(note, first + 1), std::string::npos) << undo.err;
  EXPECT_EQ(without_lists(dir.contents()), (Tree{{"a", "A edited"}, {"b", "B"}}));
}

// Two obstacles are set up after the run: one renamed file is gone, and one old name is in use
// again. Neither may keep the undo from taking back the swap.
TEST(Undo, NamesEveryStepItCannotTakeBackAndTakesBackTheRest) {
  TempDirectory dir;
  dir.write("a", "A");
  dir.write("b", "B");
  dir.write("c", "C");
  dir.write("d", "D");
  ASSERT_EQ(run_list(dir, {"ren a b", "ren b a", "ren c c2", "ren d d2"}).exit_code, 0);
  std::filesystem::remove(dir.file("c2"));  // deleted by the user
  dir.write("d", "a new d");                // the old name taken meanwhile
  const RunResult undo = run_interpreter(dir.path(), {"veltmora.und"});
  // Status 2 marks an undo done in part, apart from the 1 of a run that moved nothing.
  EXPECT_EQ(undo.exit_code, 2);
  // Four lines make five steps: three for the swap and one each for `c` and `d`. The swap goes
  // back, the other two cannot.
  EXPECT_EQ(undo.out, "3 Schritte zurückgenommen, 2 nicht\n");
  const std::string c2 = expand("\"{root}\\c2\" -> \"c\"", dir.dos_root());
  const std::string d2 = expand("\"{root}\\d2\" -> \"d\"", dir.dos_root());
  EXPECT_NE(undo.err.find("Datei verschwunden - " + c2), std::string::npos) << undo.err;
  EXPECT_NE(undo.err.find("Alter Name inzwischen vergeben, nichts überschrieben - " + d2),
            std::string::npos)
      << undo.err;
  // No `c` here, since its file was deleted. The new `d` keeps its bytes, and the old file stays
  // at `d2` rather than being lost.
  EXPECT_EQ(without_lists(dir.contents()),
            (Tree{{"a", "A"}, {"b", "B"}, {"d", "a new d"}, {"d2", "D"}}));
}

// The second undo meets files that already have their old names, the same state a step leaves that
// was never taken. Such steps give no message, no failure and no count.
TEST(Undo, AStepTheRunNeverReachedIsPassedOverWithoutAWord) {
  TempDirectory dir;
  dir.write("a", "A");
  dir.write("b", "B");
  ASSERT_EQ(run_list(dir, {"ren a b", "ren b a"}).exit_code, 0);
  ASSERT_EQ(run_interpreter(dir.path(), {"veltmora.und"}).exit_code, 0);
  const RunResult again = run_interpreter(dir.path(), {"veltmora.und"});
  EXPECT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(again.err, "");
  EXPECT_EQ(again.out, "0 Schritte zurückgenommen\n");
  EXPECT_EQ(without_lists(dir.contents()), (Tree{{"a", "A"}, {"b", "B"}}));
}

// --- One runner per directory ------------------------------------------------

TEST(OneRunner, ARunnerBesideTheProgramEndsAtOnce) {
  TempDirectory dir;
  dir.write("a", "A");
  dir.write("sub/b", "B");
  for (const std::string& locked : {std::string(), std::string("sub")}) {
    // The program's own lock on the directory it works in.
    const int held = ::open(dir.file(locked).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The lock belongs to this open descriptor and lasts until it is closed, which is why the
    // close comes only after the run.
    ASSERT_EQ(posix::flock_directory(held), posix::DirectoryFlock::taken);
    const RunResult run = run_list(dir, {"ren a a2", "ren \"{root}\\sub\\b\" \"b2\""});
    ::close(held);
    EXPECT_EQ(run.exit_code, 1);
    const std::string shown = locked.empty() ? dir.dos_root() : dir.dos_root() + "\\sub";
    EXPECT_EQ(run.err, "veltmora-cmd: Zugriff nicht gestattet - " + shown +
                           ": dort arbeitet schon ein anderer Lauf\n"
                           "veltmora-cmd: Nichts umbenannt\n");
    EXPECT_EQ(without_lists(dir.contents()), (Tree{{"a", "A"}, {"sub/", ""}, {"sub/b", "B"}}));
    // Only the list itself is left: the lock is refused before an undo list is written.
    EXPECT_EQ(lists_in(dir), std::vector<std::string>{"veltmora.aus"});
  }
}

// The first run is stopped in the middle while it holds its lock, and a second runner and the
// program itself are then started in the same directory. Both must give up at once instead of
// waiting.
TEST(OneRunner, ASecondRunnerOrTheProgramInTheDirectoryEndsAtOnce) {
  TempDirectory dir;
  std::string list;
  // So many files keep the first run busy long enough to be caught between its undo list and its
  // last step.
  for (int i = 0; i < 20000; ++i) {
    const std::string name = std::string(1, 'f').append(std::to_string(i));
    dir.write(name, "");
    list += "ren " + name + " g" + std::to_string(i) + "\r\n";
  }
  dir.write("veltmora.aus", list);
  dir.write("other.aus", "ren g1 h1\r\n");
  ChildRun first_run;
  first_run.arguments = {"veltmora.aus"};
  first_run.directory = dir.path();
  // Started without waiting for its end, so the first run goes on beside the test. The poll also
  // ends when the process is gone, so a run that failed early does not cost the full minute.
  StartedChild first(VELTMORA_CMD_PATH, first_run);
  // Its undo list is written after its check, while it holds the lock.
  ASSERT_TRUE(test_support::poll_until(
      [&] { return dir.exists("veltmora.und") || ::kill(first.pid(), 0) != 0; },
      std::chrono::minutes(1)));
  {
    // The first run stands still for this scope, so it cannot finish and give up the lock while
    // the others try.
    const HeldStill held(first.pid());
    // If the run has ended, or g19999 is already there, nothing reliable is left to compare with,
    // so the test is skipped and not failed.
    if (!held.stopped() || dir.exists("g19999")) GTEST_SKIP() << "the first run ended too soon";
    const RunResult second = run_interpreter(dir.path(), {"other.aus"});
    EXPECT_EQ(second.exit_code, 1);
    EXPECT_NE(second.err.find("Zugriff nicht gestattet"), std::string::npos) << second.err;
    EXPECT_FALSE(dir.exists("h1"));
    EXPECT_FALSE(dir.exists("other.und"));
    // The program takes the same lock on the directory it lists.
    ChildRun generation;
    generation.arguments = {"*"};
    generation.directory = dir.path();
    generation.environment = {std::string("COMSPEC=") + VELTMORA_CMD_PATH};
    const ChildResult program = run_child(VELTMORA_PATH, generation);
    EXPECT_EQ(program.exit_status, 1);
    // Both streams are joined before the search, so the test does not depend on which of them
    // carries the message.
    EXPECT_NE((program.standard_output + program.standard_error).find("Zugriff nicht gestattet"),
              std::string::npos)
        << program.standard_output << program.standard_error;
    EXPECT_FALSE(dir.exists("veltmora.out"));
  }
  // Once the scope has ended the first run goes on and must finish as if nobody had tried to
  // interfere.
  EXPECT_EQ(first.finish().exit_status, 0);
  EXPECT_TRUE(dir.exists("g1"));
}

// --- What the check foresees -------------------------------------------------

TEST(Foresight, ANameTooLongForItsDirectoryRefusesTheListBeforeAnythingMoves) {
  TempDirectory dir;
  std::vector<std::string> lines;
  for (int i = 0; i < 200; ++i) {
    const std::string number = std::to_string(i);
    dir.write(std::string(1, 'f').append(number), "");
    lines.push_back(std::string("ren f").append(number).append(" g").append(number));
  }
  lines.push_back("ren f0 " + std::string(256, 'n'));
  lines.erase(lines.begin());
  const RunResult run = run_list(dir, lines);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("Zeile 200: Name zu lang (256 Bytes, höchstens 255)"), std::string::npos)
      << run.err;
  // g1 would come from the first line left in the list; its absence shows that the error on the
  // last line was found before any step.
  EXPECT_FALSE(dir.exists("g1"));
}

// The new name differs from "veltmora.und" only in case. Linux would allow both, but the undo list
// avoids names that are equal ignoring case and moves on to "veltmora.u01".
TEST(Foresight, ANewNameThatIsTheUndoListsGetsTheNextUndoName) {
  TempDirectory dir;
  dir.write("a.txt", "A");
  const RunResult run = run_list(dir, {"ren a.txt VELTMORA.UND"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "Rückgängig-Liste: veltmora.u01\n1 Datei umbenannt\n");
  EXPECT_EQ(dir.read("VELTMORA.UND"), "A");
  EXPECT_EQ(run_interpreter(dir.path(), {"veltmora.u01"}).exit_code, 0);
  EXPECT_EQ(dir.read("a.txt"), "A");
}

// The run as another user than root, whom permissions do not stop.
RunResult run_as_nobody(const TempDirectory& dir, const std::string& list) {
  // The supplementary groups are cleared too, as root's groups could otherwise still grant access.
  // The id is the one the test gives its files to.
  ChildRun run;
  run.directory = dir.path();
  run.arguments = {"--reuid=65534", "--regid=65534", "--clear-groups", VELTMORA_CMD_PATH, list};
  const ChildResult result = run_child("/usr/bin/setpriv", run);
  return {result.exit_status, result.standard_output, result.standard_error};
}

TEST(Foresight, ADirectoryThisUserMayNotWriteInOrAStickyBitRefusesTheList) {
  if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0)
    GTEST_SKIP() << "needs root and setpriv to run as another user";
  TempDirectory dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  ASSERT_EQ(::chown(dir.path().c_str(), 65534, 65534), 0);
  dir.write("mine", "M");
  ASSERT_EQ(::chown(dir.file("mine").c_str(), 65534, 65534), 0);
  dir.write("locked/a", "A");  // root's, 0755
  dir.write("shared/theirs", "T");
  // Everybody may write here, but with the sticky bit only the owner of the file or of the
  // directory, or a privileged user, may rename an entry. Both belong to root.
  ASSERT_EQ(::chmod(dir.file("shared").c_str(), 01777), 0);
  dir.write("veltmora.aus", crlf(expand({"ren mine mine2", "ren \"{root}\\locked\\a\" b",
                                         "ren \"{root}\\shared\\theirs\" t2"},
                                        dir.dos_root())));
  ASSERT_EQ(::chown(dir.file("veltmora.aus").c_str(), 65534, 65534), 0);
  const RunResult run = run_as_nobody(dir, "veltmora.aus");
  EXPECT_EQ(run.exit_code, 1);
  // Both refused lines are looked for in the same output: the check goes on after the first one
  // and reports them together.
  EXPECT_NE(run.err.find("Zeile 2: Zugriff nicht gestattet - " + dir.dos_root() + "\\locked"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("Zeile 3: Zugriff nicht gestattet (Sticky-Bit"), std::string::npos)
      << run.err;
  EXPECT_TRUE(dir.exists("mine"));
  EXPECT_TRUE(dir.exists("shared/theirs"));
}

// --- The list file ------------------------------------------------------------

TEST(ListOnDisk, OnlyARegularFileIsReadAsAList) {
  TempDirectory dir;
  // A readable list behind the link, so that link.aus is refused for being a link and not for what
  // it leads to.
  dir.write("real.aus", "ren a b\r\n");
  ASSERT_EQ(::mkfifo(dir.file("fifo.aus").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("real.aus", dir.file("link.aus").c_str()), 0);
  dir.add({"folder.aus/"});
  // A FIFO is never waited for, a device never read without end, a link never followed.
  for (const std::string& list : {dir.file("fifo.aus"), std::string("/dev/zero"),
                                  dir.file("link.aus"), dir.file("folder.aus")}) {
    const RunResult run = run_interpreter(dir.path(), {list});
    EXPECT_EQ(run.exit_code, 1) << list;
    EXPECT_EQ(run.err,
              "veltmora-cmd: Liste nicht lesbar - " + list + ": keine gewöhnliche Datei\n");
  }
}

// Nothing may move without an undo list, so a failed write has to end the run before its first
// step and leave neither the list nor a side file behind.
TEST(ListOnDisk, AnUndoListThatCannotBeWrittenIsToldInGermanAndNothingMoves) {
  TempDirectory dir;
  std::vector<std::string> lines;
  for (int i = 0; i < 100; ++i) {
    const std::string number = std::to_string(i);
    dir.write(std::string(1, 'f').append(number), "");
    lines.push_back(std::string("ren f").append(number).append(" g").append(number));
  }
  dir.write("veltmora.aus", crlf(lines));
  ChildRun run;
  run.directory = dir.path();
  run.arguments = {"veltmora.aus"};
  // Holds for the child only; the test has already written the list, which is itself longer than
  // this. Going past the limit also raises SIGXFSZ, which by default ends a process, so the
  // expected status and text show that the runner gets to handle the error.
  run.file_size_limit = 512;  // the undo list needs more
  const ChildResult result = run_child(VELTMORA_CMD_PATH, run);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.standard_error,
            "veltmora-cmd: Rückgängig-Liste nicht schreibbar - Datei zu groß\n"
            "veltmora-cmd: Nichts umbenannt\n");
  EXPECT_TRUE(dir.exists("f99"));
  EXPECT_FALSE(dir.exists("veltmora.und"));
  for (const std::string& name : dir.names()) EXPECT_FALSE(name.starts_with(".veltmora-cmd-"));
}

// Running out of memory has its own status, 3, and one plain line of text, instead of an abort or
// the 1 of a refused list.
TEST(ListOnDisk, MemoryRunningOutEndsWithItsStatusAndText) {
  if (::access("/usr/bin/prlimit", X_OK) != 0) GTEST_SKIP() << "needs prlimit";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer reserves more address space than the limit";
#endif
  TempDirectory dir;
  // 20 MB of lines, whose table would need five times as much.
  std::string list;
  // Each line is 9 bytes, so the list comes to 20.7 million bytes; five times that is 103.5
  // million, just above the address space allowed below.
  for (int i = 0; i < 2'300'000; ++i) list += "ren a b\r\n";
  dir.write("veltmora.aus", list);
  ChildRun run;
  run.directory = dir.path();
  // prlimit sets the limit, in bytes, and then runs the interpreter under it; the test process,
  // which built the list in memory, is not limited.
  run.arguments = {"--as=100000000", VELTMORA_CMD_PATH, "veltmora.aus"};
  const ChildResult result = run_child("/usr/bin/prlimit", run);
  EXPECT_EQ(result.exit_status, 3);
  EXPECT_EQ(result.standard_error, "veltmora-cmd: Speicherkapazität reicht nicht aus\n");
}

}  // namespace
}  // namespace veltmora::cmd
