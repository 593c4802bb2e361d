// Command lists carried out by the real executable with real programs in
// real directories: names reach the programs byte for byte, the whole list
// is checked first, failures and signals end the run, held output comes out
// whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <set>

#include "tests/support/child_process.h"
#include "tests/support/poll_until.h"
#include "tests/support/process_state.h"
#include "tests/support/report_text.h"
#include "tests/support/temp_directory.h"

namespace veltmora::cmd {
namespace {

using namespace test_support;

const std::string list_name = "veltmora.aut";

// A list in `dir`, where its programs run, carried out from another directory.
ChildResult run_list(const TempDirectory& dir, const std::vector<std::string>& lines,
                     std::vector<std::string> options = {},
                     std::vector<std::string> environment = {},
                     const std::string& input = "/dev/null") {
  dir.write(list_name, crlf(lines));
  ChildRun run;
  options.push_back(dir.file(list_name));
  run.arguments = std::move(options);
  run.environment = std::move(environment);
  run.standard_input = input;
  // With the runner in "/", a relative program path or output file is found in `dir` only if the
  // runner goes by the list's directory and not by its own.
  run.directory = "/";
  return run_child(VELTMORA_CMD_PATH, run);
}

// The lookup accepts only files with execute permission, so writing the script is not enough; the
// mode has to be set as well.
void write_program(const TempDirectory& dir, const std::string& name, const std::string& script) {
  dir.write(name, "#!/bin/sh\n" + script);
  ::chmod(dir.file(name).c_str(), 0755);
}

// Waits for a file that a program makes once it runs; false after a minute.
bool wait_for_file(const std::string& path) {
  return test_support::poll_until([&] { return ::access(path.c_str(), F_OK) == 0; },
                                  std::chrono::minutes(1));
}

TEST(CommandList, NamesReachTheProgramByteForByte) {
  // Each name holds something that a shell, a DOS interpreter or a pattern match would change.
  // None holds a double quote, as that would end the quoting in the list line built below.
  const std::vector<std::string> names = {"$(touch pwned).jpg",
                                          "`touch pwned`.jpg",
                                          "a;b.jpg",
                                          " blanks  around .jpg",
                                          "100%.jpg",
                                          "%PATH%.jpg",
                                          "*.jpg",
                                          "?.jpg",
                                          "it's.jpg",
                                          "~.jpg",
                                          "$HOME.jpg",
                                          "a&b|c<d>e.jpg",
                                          "back\\slash.jpg",
                                          "\x84\x94\x81\xE1.jpg",
                                          "äöüß.jpg"};
  TempDirectory dir;
  std::vector<std::string> lines;
  // The list lies in the same directory as the files, so it belongs to the expected names.
  // Comparing the whole directory catches a side effect under whatever name, such as a file
  // "pwned" made by an expanded name.
  std::set<std::string> expected = {list_name};
  for (const std::string& name : names) {
    dir.write(name, "bytes of " + name);
    lines.push_back("cp \"" + name + "\" \"" + name + ".bak\"");
    expected.insert({name, name + ".bak"});
  }
  const ChildResult result = run_list(dir, lines);
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_EQ(result.standard_error, "");
  const std::vector<std::string> found = dir.names();
  EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), expected) << "nothing else made";
  // Each source holds its own name, so a copy taken from the wrong file would show here although
  // the set of names is right.
  for (const std::string& name : names) EXPECT_EQ(dir.read(name + ".bak"), "bytes of " + name);
}

TEST(CommandList, DryRunShowsEachArgumentQuotedAndRunsNothing) {
  TempDirectory dir;
  write_program(dir, "tool", "touch ran\n");
  const ChildResult result =
      run_list(dir, {"./tool \"a  b\" \"\" c\"d e\"f", "@  ./tool\t\"\x1B[2J\""}, {"--dry-run"});
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  // The dry run prints the path the lookup found and not the word "./tool". In the arguments, `c"d
  // e"f` comes out as the one word "cd ef", the empty word stays visible as "", and the escape
  // byte is spelled \x1B instead of reaching the terminal.
  const std::string tool = "\"" + dir.file("tool") + "\"";
  EXPECT_EQ(result.standard_output, tool + " \"a  b\" \"\" \"cd ef\"\n" + tool +
                                        " \"\\x1B[2J\"\n2 Befehle würden ausgeführt\n");
  EXPECT_FALSE(dir.exists("ran"));
}

struct RefusalCase {
  std::string name;
  // Because of that first line, the messages count from "Zeile 2".
  std::vector<std::string> lines;  // after a first line "touch ran"
  std::vector<std::string> messages;
};

class CommandRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(CommandRefusalTest, RefusesTheWholeListAndRunsNothing) {
  TempDirectory dir;
  dir.write("plain", "not a program");
  dir.add({"folder/"});
  // A valid line goes first on purpose: if lines were started while later ones are still being
  // checked, "ran" would exist at the end.
  std::vector<std::string> lines = {"touch ran"};
  lines.insert(lines.end(), GetParam().lines.begin(), GetParam().lines.end());
  const ChildResult result = run_list(dir, lines);
  EXPECT_EQ(result.exit_status, 1);
  std::string expected;
  for (const std::string& message : GetParam().messages)
    expected += "veltmora-cmd: " + message + "\n";
  // The text is compared whole, so each faulty line must be reported in a single run, in list
  // order, and the closing message must come once.
  EXPECT_EQ(result.standard_error, expected + "veltmora-cmd: Nichts ausgeführt\n");
  EXPECT_FALSE(dir.exists("ran"));
  // "out" would appear if `>out` were carried out as a redirection.
  EXPECT_FALSE(dir.exists("out"));
}

// The first field becomes part of the test's name, so it may hold only letters and digits and must
// be unique. In the last case "./plain" and "./folder" exist and fail as programs, "./missing"
// fails the second stat, and "D:\x" is refused when the path is split, before a directory is
// searched. "EXE b" shows that the placeholder is matched without regard to case.
INSTANTIATE_TEST_SUITE_P(
    CommandList, CommandRefusalTest,
    testing::Values(
        RefusalCase{"MissingProgramAndRedirection",
                    {"no-such-program-here a", "echo a >out"},
                    {"Zeile 2: Programm nicht gefunden - no-such-program-here",
                     "Zeile 3: Keine Umleitung in einer Befehlsliste (>) - in Anführungszeichen "
                     "setzen, wenn es zum Namen gehört"}},
        RefusalCase{"PipeChainingAndInput",
                    {"echo a|cat", "echo a & touch b", "cat <x"},
                    {"Zeile 2: Keine Pipe in einer Befehlsliste (|) - in Anführungszeichen "
                     "setzen, wenn es zum Namen gehört",
                     "Zeile 3: Keine Befehlsverkettung in einer Befehlsliste (&) - in "
                     "Anführungszeichen setzen, wenn es zum Namen gehört",
                     "Zeile 4: Keine Umleitung in einer Befehlsliste (<) - in Anführungszeichen "
                     "setzen, wenn es zum Namen gehört"}},
        RefusalCase{"RenameLinesMixedIn",
                    {"ren \"a\" \"b\""},
                    {"Zeile 2: Umbenennen in einer Befehlsliste - ren \"a\" \"b\" (eine Liste hält "
                     "nur ren-Zeilen oder nur Programmzeilen)"}},
        RefusalCase{"ThePlaceholderLeftInPlace",
                    {"exe \"a.jpg\"", "EXE b"},
                    {"Zeile 2: exe ist der Platzhalter der Liste, durch ein Programm ersetzen - "
                     "exe \"a.jpg\"",
                     "Zeile 3: exe ist der Platzhalter der Liste, durch ein Programm ersetzen - "
                     "EXE b"}},
        RefusalCase{"AnOpenQuoteAndAnEmptyProgram",
                    {"echo \"open", "\"\" a"},
                    {"Zeile 2: Anführungszeichen nicht geschlossen",
                     "Zeile 3: Leerer Programmname - \"\" a"}},
        RefusalCase{"NoProgramAtThatPath",
                    {"./plain", "./folder", "./missing", "D:\\x"},
                    {"Zeile 2: Kein ausführbares Programm - ./plain",
                     "Zeile 3: Kein ausführbares Programm - ./folder",
                     "Zeile 4: Programm nicht gefunden - ./missing",
                     "Zeile 5: Ungültiges Laufwerk - D:\\x"}}),
    [](const testing::TestParamInfo<RefusalCase>& param_info) { return param_info.param.name; });

TEST(CommandList, TheUntouchedListOfTheProgramRunsNothing) {
  TempDirectory dir;
  dir.write("a b.jpg", "A");
  dir.write("$(touch x).jpg", "B");
  // The list is written by the other executable and not by the test, so the placeholder is met in
  // the form that executable really produces.
  ChildRun generation;
  generation.arguments = {"*.jpg"};
  generation.directory = dir.path();
  generation.environment = {std::string("COMSPEC=") + VELTMORA_CMD_PATH};
  ASSERT_EQ(run_child(VELTMORA_PATH, generation).exit_status, 0);
  // Taken after the list was made, so that the list itself is part of the comparison. The name
  // "$(touch x).jpg" would add a file "x" if a shell ever read the line.
  const auto before = dir.contents();
  ChildRun run;
  run.arguments = {"veltmora.aut"};
  run.directory = dir.path();
  const ChildResult result = run_child(VELTMORA_CMD_PATH, run);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_NE(result.standard_error.find("Zeile 1: exe ist der Platzhalter der Liste"),
            std::string::npos)
      << result.standard_error;
  EXPECT_EQ(dir.contents(), before);
}

TEST(CommandList, AFailingLineEndsTheRunUnlessToldToKeepGoing) {
  TempDirectory dir;
  const std::vector<std::string> lines = {"touch one", "false", "touch two",
                                          "sh -c \"kill -KILL $$\"", "touch three"};
  const ChildResult stopped = run_list(dir, lines);
  EXPECT_EQ(stopped.exit_status, 2);
  EXPECT_EQ(stopped.standard_error,
            "veltmora-cmd: Zeile 2: false endete mit Status 1\n"
            "veltmora-cmd: Angehalten, 3 Zeilen nicht ausgeführt\n");
  EXPECT_TRUE(dir.exists("one"));
  EXPECT_FALSE(dir.exists("two"));

  // This run uses the same directory, where "one" is left from the first run. Only "two" and
  // "three" can show that the run went on, and "two" was just seen to be absent.
  const ChildResult going = run_list(dir, lines, {"--keep-going"});
  EXPECT_EQ(going.exit_status, 2);
  EXPECT_EQ(going.standard_error,
            "veltmora-cmd: Zeile 2: false endete mit Status 1\n"
            "veltmora-cmd: Zeile 4: sh endete durch Signal 9\n"
            "veltmora-cmd: Fehlgeschlagen: Zeilen 2, 4\n");
  EXPECT_TRUE(dir.exists("two"));
  EXPECT_TRUE(dir.exists("three"));
}

TEST(CommandList, ProgramsGetTheRunnersInputAndWriteStraightThrough) {
  TempDirectory dir;
  dir.write("input", "from the runner's input\n");
  // printf repeats its format for each argument, so the three arguments give "one|", "two words|"
  // and "|". The last bar is there only if the empty argument is passed on. The final echo adds
  // the newline.
  const ChildResult result = run_list(dir, {"cat", "printf \"%s|\" one \"two words\" \"\"", "echo"},
                                      {}, {}, dir.file("input"));
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_EQ(result.standard_output, "from the runner's input\none|two words||\n");
}

// The runner itself ignores a closed pipe and a file size limit; the
// programs it starts must not inherit that, nor its blocked signals.
TEST(CommandList, ProgramsStartWithTheDefaultSignals) {
  // The kernel shows signal n as bit n - 1 of the mask: SIGINT, number 2, is 0x2.
  unsigned long long runners_own = 0;
  for (const int signal_number : {SIGPIPE, SIGXFSZ, SIGINT, SIGTERM, SIGHUP, SIGCHLD})
    runners_own |= 1ULL << (signal_number - 1);
  TempDirectory dir;
  for (const char* jobs : {"1", "2"}) {
    const ChildResult result =
        run_list(dir, {"grep -E \"^Sig(Blk|Ign)\" /proc/self/status"}, {"--jobs", jobs});
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    const std::string& out = result.standard_output;
    // Sixteen zeros mean that no signal at all is blocked in the program.
    ASSERT_TRUE(out.starts_with("SigBlk:\t0000000000000000\nSigIgn:\t")) << out;
    // The last tab stands before the SigIgn number, which is hexadecimal; stoull stops at the
    // newline after it.
    const unsigned long long ignored = std::stoull(out.substr(out.rfind('\t') + 1), nullptr, 16);
    // Only these signals are compared, as others may have been ignored already by whatever started
    // the test and are passed down.
    EXPECT_EQ(ignored & runners_own, 0U) << out;
  }
}

TEST(CommandList, ProgramsRunInTheListsDirectoryAndRelativePathsStartThere) {
  TempDirectory dir;
  dir.add({"Tools/"});
  // The script writes to a relative name, so the place of the file and the text in it both tell
  // the directory it ran in.
  write_program(dir, "Tools/where", "pwd > \"$1\"\n");
  // The spelling with a slash matches the disk exactly. The two DOS spellings differ in case and
  // still have to reach Tools/where, since their parts are matched to the names on disk.
  const ChildResult result = run_list(dir, {"Tools/where by-slash", "tools\\WHERE by-backslash",
                                            dir.dos_root() + "\\TOOLS\\where by-drive"});
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  for (const char* name : {"by-slash", "by-backslash", "by-drive"})
    EXPECT_EQ(dir.read(name), dir.path() + "\n") << name;
}

TEST(CommandList, RelativeEntriesOfPathAreNotSearched) {
  TempDirectory dir;
  write_program(dir, "mytool", "touch ran\n");
  const std::string system_path = "/usr/bin:/bin";
  // This PATH splits into ".", "", "/usr/bin" and "/bin". The first two are passed over, although
  // "mytool" lies right in the list's directory.
  const ChildResult relative = run_list(dir, {"mytool"}, {}, {"PATH=.::" + system_path});
  EXPECT_EQ(relative.exit_status, 1);
  EXPECT_EQ(relative.standard_error,
            "veltmora-cmd: Zeile 1: Programm nicht gefunden - mytool\n"
            "veltmora-cmd: Nichts ausgeführt\n");
  EXPECT_FALSE(dir.exists("ran"));
  // The same directory written as an absolute entry is searched. The system path stays behind it
  // because the script needs touch. This run has to come second, as it makes the file whose
  // absence was checked above.
  const ChildResult absolute =
      run_list(dir, {"mytool"}, {}, {"PATH=" + dir.path() + ":" + system_path});
  EXPECT_EQ(absolute.exit_status, 0) << absolute.standard_error;
  EXPECT_TRUE(dir.exists("ran"));
}

// Each program writes its lines in many small writes, so that outputs
// passed straight through would interleave.
TEST(CommandList, JobsWriteEachProgramsOutputWhole) {
  TempDirectory dir;
  std::vector<std::string> lines;
  std::string blocks[4];
  std::string error_blocks[4];
  for (int job = 0; job < 4; ++job) {
    const std::string tag = std::to_string(job);
    // The list expands nothing, so `$i` and `$((i+1))` reach sh as written. The quotes also keep
    // `;` and `>&2` from being refused as part of the list line.
    lines.push_back("sh -c \"i=0; while [ $i -lt 500 ]; do echo out" + tag + " $i; echo err" + tag +
                    " $i >&2; i=$((i+1)); done\"");
    for (int i = 0; i < 500; ++i) {
      blocks[job] += "out" + tag + " " + std::to_string(i) + "\n";
      error_blocks[job] += "err" + tag + " " + std::to_string(i) + "\n";
    }
  }
  const ChildResult result = run_list(dir, lines, {"--jobs", "4"});
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  std::string rest = result.standard_output;
  std::string error_rest = result.standard_error;
  // The programs may finish in any order, so each pass removes whichever whole block stands in
  // front. At least one goes per pass if the output is whole, so four passes are enough; a single
  // foreign line inside a block stops the removal and leaves a rest.
  for (int job = 0; job < 4; ++job) {
    for (int candidate = 0; candidate < 4; ++candidate) {
      if (rest.starts_with(blocks[candidate])) rest.erase(0, blocks[candidate].size());
      if (error_rest.starts_with(error_blocks[candidate]))
        error_rest.erase(0, error_blocks[candidate].size());
    }
  }
  EXPECT_EQ(rest, "") << "each output is one block";
  EXPECT_EQ(error_rest, "") << "each error output is one block";
}

struct Measured {
  int status = -1;
  long peak_kilobytes = 0;
};

// The runner with its output into a file, and its peak memory (the
// programs it started are far smaller).
Measured run_measured(const std::vector<std::string>& arguments, const std::string& out,
                      const std::string& tmpdir) {
  std::vector<std::string> text = {VELTMORA_CMD_PATH};
  text.insert(text.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(text.size() + 1);
  // The pointers lead into the strings of `text`, which must not grow or change from here until
  // execv.
  for (std::string& word : text) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    // O_TRUNC lets several runs share one output file, each replacing what the one before it
    // wrote.
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDOUT_FILENO);
    ::setenv("TMPDIR", tmpdir.c_str(), 1);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  // A runner killed by a signal gives -1, which no expected status equals. Linux counts ru_maxrss
  // in kilobytes.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
}

TEST(CommandList, HeldOutputBeyondAFewMegabytesGoesToATemporaryFile) {
  TempDirectory dir;
  TempDirectory capture;
  // The same run with little output, for the memory the runner takes anyway
  // (far more in a sanitized build).
  dir.write(list_name, crlf({"head -c 1000 /dev/zero", "echo second"}));
  const Measured small =
      run_measured({"--jobs", "2", dir.file(list_name)}, capture.file("out"), capture.path());
  EXPECT_EQ(small.status, 0);
  // 60,000,000 bytes are far beyond HeldOutput's limit of 2 << 20 = 2,097,152, so most of them
  // have to go through the temporary file.
  dir.write(list_name, crlf({"head -c 60000000 /dev/zero", "echo second"}));
  const Measured held =
      run_measured({"--jobs", "2", dir.file(list_name)}, capture.file("out"), capture.path());
  EXPECT_EQ(held.status, 0);
  const std::string out = capture.read("out");
  const std::size_t second = out.find("second\n");
  EXPECT_EQ(out.size(), 60000000U + 7U);
  // The 7 bytes of "second\n" may come before or after the zeros, depending on which program ends
  // first, but never among them.
  EXPECT_TRUE(second == 0 || second == 60000000U) << "the other output comes whole";
  // Holding everything would add about 58,600 kilobytes; the bound of 20,000 leaves room for
  // buffers and still tells the two apart.
  EXPECT_LT(held.peak_kilobytes - small.peak_kilobytes, 20000)
      << "60 MB of output were held in memory";
  // TMPDIR was this directory too, so a temporary file left behind would be listed beside "out".
  EXPECT_EQ(capture.names(), std::vector<std::string>{"out"}) << "the temporary file has no name";

  // TMPDIR now names a directory that does not exist. No temporary file can be made there, and the
  // output beyond the memory limit is lost.
  const Measured lost = run_measured({"--jobs", "2", dir.file(list_name)}, capture.file("out"),
                                     capture.file("missing"));
  EXPECT_EQ(lost.status, 2) << "output that could not be held is a failure";
}

class CommandStopTest : public testing::TestWithParam<int> {};

TEST_P(CommandStopTest, NoFurtherLineStartsAndTheProgramsAreEnded) {
  TempDirectory dir;
  // The first program ignores SIGTERM and is killed two seconds later. Each
  // number is written whole before its file appears under the awaited name.
  dir.write(list_name,
            crlf({"sh -c \"trap '' TERM; echo $$ > p1; mv p1 pid1; exec sleep 1000\"",
                  "sh -c \"echo $$ > p2; mv p2 pid2; exec sleep 1000\"", "touch never"}));
  ChildRun run;
  // With two jobs the first two lines run side by side and the third has to wait, so "never" can
  // show whether a line was started after the signal.
  run.arguments = {"--jobs", "2", dir.file(list_name)};
  run.directory = dir.path();
  StartedChild runner(VELTMORA_CMD_PATH, run);
  // Both files must be there before the signal is sent; otherwise it could arrive before a program
  // runs, and there would be nothing to end.
  ASSERT_TRUE(wait_for_file(dir.file("pid1")));
  ASSERT_TRUE(wait_for_file(dir.file("pid2")));
  ::kill(runner.pid(), GetParam());
  const ChildResult result = runner.finish();
  // The status is 130 for each of the three signals, not 128 plus the number, which would be 143
  // for SIGTERM.
  EXPECT_EQ(result.exit_status, 130);
  EXPECT_TRUE(result.standard_error.ends_with("veltmora-cmd: Unterbrochen\n"))
      << result.standard_error;
  EXPECT_FALSE(dir.exists("never"));
  // exec keeps the process number, so the number the shell wrote is that of the sleep that took
  // its place. An ignored SIGTERM stays ignored across exec as well, which is why the first
  // program outlasts it.
  for (const char* name : {"pid1", "pid2"})
    EXPECT_FALSE(is_running(std::stoi(dir.read(name)))) << name;
}

INSTANTIATE_TEST_SUITE_P(CommandList, CommandStopTest, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& param_info) {
                           // Gives the signal's name without its prefix, such as "INT", which is
                           // valid in a test name.
                           return std::string(sigabbrev_np(param_info.param));
                         });

TEST(CommandList, OptionsForCommandListsAreRefusedElsewhere) {
  TempDirectory dir;
  dir.write("veltmora.aus", "ren a b\r\n");
  dir.write("a", "");
  ChildRun run;
  run.directory = dir.path();
  // Neither call carries out a command list: one names a list of ren lines, the other gives a
  // single command after /C.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--keep-going", "veltmora.aus"},
        std::vector<std::string>{"--jobs", "2", "/C", "ren", "a", "b"}}) {
    run.arguments = arguments;
    const ChildResult result = run_child(VELTMORA_CMD_PATH, run);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_error,
              "veltmora-cmd: --keep-going und --jobs gelten nur für Befehlslisten\n");
  }
  // 0 and 257 lie just outside the range, and "2x" must not pass as 2. The file is still a rename
  // list, yet the message is about the number, so the count is judged before the kind of list.
  for (const char* count : {"0", "257", "x", "2x"}) {
    run.arguments = {"--jobs", count, "veltmora.aus"};
    const ChildResult result = run_child(VELTMORA_CMD_PATH, run);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_error, "veltmora-cmd: --jobs erwartet eine Zahl von 1 bis 256\n");
  }
  // "a" would be gone if one of the refused calls had carried out its rename.
  EXPECT_TRUE(dir.exists("a"));
}

}  // namespace
}  // namespace veltmora::cmd
