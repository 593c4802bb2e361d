// Where the habits of a Linux command line meet the program's DOS rules: the
// conventional options touch nothing, a second run keeps what the user
// edited, and a failure with a likely Linux cause gets a hint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_directory.h"

namespace {

using test_support::ChildResult;
using test_support::TempDirectory;

// All the tests in this file start the program here, with the temporary directory as its working
// directory, so the listing and the lists land where the tests look for them.
ChildResult run_program(const TempDirectory& directory, std::vector<std::string> arguments) {
  test_support::ChildRun run;
  run.arguments = std::move(arguments);
  run.directory = directory.path();
  // An entry without an equals sign unsets the variable, so a COMSPEC in the tester's own shell
  // cannot bring in another interpreter.
  run.environment = {"COMSPEC"};  // the bundled interpreter
  return test_support::run_child(VELTMORA_BINARY, run);
}

struct ConventionCase {
  const char* argument;
  // Compared as a prefix: the usage text may go on after it, while the version's newline is part
  // of what must match.
  const char* output_start;
};

class BinaryConvention : public ::testing::TestWithParam<ConventionCase> {};

TEST_P(BinaryConvention, AnswersOnStandardOutputAndLeavesTheDirectoryAsItWas) {
  TempDirectory directory;
  directory.write("a.txt", "a");
  // A listing and an edited list as an earlier run would leave them. Taken as a pattern, the
  // argument would start a listing over veltmora.out and put the edit at risk.
  directory.write("veltmora.out", "a.txt\r\n");
  directory.write("veltmora.aus", "ren \"a.txt\" \"b.txt\"\r\n");
  const auto before = directory.contents();
  const ChildResult result = run_program(directory, {GetParam().argument});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_TRUE(result.standard_output.starts_with(GetParam().output_start))
      << result.standard_output;
  EXPECT_EQ(result.standard_error, "");
  EXPECT_EQ(directory.contents(), before);
}

INSTANTIATE_TEST_SUITE_P(Arguments, BinaryConvention,
                         ::testing::Values(ConventionCase{"--help", "Aufruf: veltmora MUSTER"},
                                           ConventionCase{"-h", "Aufruf: veltmora MUSTER"},
                                           ConventionCase{"--version", "veltmora 1.2\n"}),
                         [](const auto& param_info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // leading dashes go: "--help" is cut at index 2 to "help", "-h" at
                           // index 1 to "h". An argument made of dashes alone would make substr
                           // throw.
                           std::string name = param_info.param.argument;
                           return name.substr(name.find_first_not_of('-'));
                         });

TEST(BinaryConvention, BesideOtherArgumentsItIsAPatternForDir) {
  TempDirectory directory;
  const ChildResult result = run_program(directory, {"--help", "*.txt"});
  // The listing's existence shows that the arguments went on to dir. The exit status is left open,
  // as the directory starts out empty.
  EXPECT_TRUE(directory.exists("veltmora.out"));
  EXPECT_EQ(result.standard_output.find("Aufruf: veltmora"), std::string::npos);
}

// The note up to the name of the kept file. The tests append that name and the end of the line and
// compare standard error as a whole, so a second message would fail them.
const std::string kept_note = "veltmora: Die bearbeitete veltmora.aus liegt jetzt als ";

TEST(BinaryKeptList, ASecondRunKeepsTheEditedListAsideAndChangesNothingElseItShows) {
  TempDirectory directory;
  directory.write("a.txt", "a");
  directory.write("b.txt", "b");
  const ChildResult first = run_program(directory, {"*.txt"});
  ASSERT_EQ(first.exit_status, 0) << first.standard_output;
  // The list as the program writes it by itself. No file is ever renamed here, so each later run
  // must arrive at these same bytes again.
  const std::string written = directory.read("veltmora.aus");
  // Only the second line differs in content from a written list: b.txt is to become c.txt.
  const std::string edit = "ren \"a.txt\" \"a.txt\"\r\nren \"b.txt\" \"c.txt\"\r\n";
  directory.write("veltmora.aus", edit);

  const ChildResult second = run_program(directory, {"*.txt"});
  EXPECT_EQ(second.exit_status, 0);
  EXPECT_EQ(second.standard_output, first.standard_output);
  EXPECT_EQ(second.standard_error, kept_note + "veltmora.aus~ daneben\n");
  EXPECT_EQ(directory.read("veltmora.aus~"), edit);
  EXPECT_EQ(directory.read("veltmora.aus"), written);
  EXPECT_FALSE(directory.exists("veltmora.aur~")) << "an untouched list is written anew";

  // The same edit again is kept already; an untouched list needs nothing kept.
  directory.write("veltmora.aus", edit);
  // The run before has put a fresh list in place, so the edit must be written again. Its bytes
  // equal those in veltmora.aus~, and the note names that file instead of a new number.
  EXPECT_EQ(run_program(directory, {"*.txt"}).standard_error,
            kept_note + "veltmora.aus~ daneben\n");
  EXPECT_EQ(run_program(directory, {"*.txt"}).standard_error, "");

  // A different edit never replaces the one kept before.
  const std::string other = "ren \"a.txt\" \"d.txt\"\r\nren \"b.txt\" \"b.txt\"\r\n";
  directory.write("veltmora.aus", other);
  // These bytes differ from veltmora.aus~, so the next name is taken. The numbering goes from "~"
  // straight to "~2"; there is no "~1".
  EXPECT_EQ(run_program(directory, {"*.txt"}).standard_error,
            kept_note + "veltmora.aus~2 daneben\n");
  EXPECT_EQ(directory.read("veltmora.aus~"), edit);
  EXPECT_EQ(directory.read("veltmora.aus~2"), other);
}

TEST(BinaryKeptList, WithNoNameLeftForTheEditNothingIsCut) {
  TempDirectory directory;
  directory.write("a.txt", "a");
  directory.write("veltmora.out", "");
  const std::string edit = "ren \"a.txt\" \"b.txt\"\r\n";
  directory.write("veltmora.aus", edit);
  // Takes every name from "~" through "~2" to "~99". Each holds a text unlike the edit, so the run
  // finds neither a free name nor a copy that already keeps it.
  for (int number = 1; number <= 99; ++number)
    directory.write("veltmora.aus~" + (number == 1 ? std::string() : std::to_string(number)),
                    "an earlier edit " + std::to_string(number));
  const ChildResult result = run_program(directory, {"*.txt"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_NE(result.standard_output.find("Pfad-/Datei-Zugriffsfehler in Zeile"), std::string::npos)
      << result.standard_output;
  EXPECT_NE(result.standard_error.find("veltmora.aus ist bearbeitet und lie"), std::string::npos)
      << result.standard_error;
  // The failure has to come before the list is opened for writing, or the edit would be lost. The
  // last numbered copy must not be sacrificed for it either.
  EXPECT_EQ(directory.read("veltmora.aus"), edit);
  EXPECT_EQ(directory.read("veltmora.aus~99"), "an earlier edit 99");
}

struct HintCase {
  const char* name;
  std::vector<std::string> arguments;
  // Matched against the end of standard error, so a case may give just the closing part of a
  // longer message.
  const char* hint;
};

class BinaryHint : public ::testing::TestWithParam<HintCase> {};

TEST_P(BinaryHint, FollowsTheUnchangedReportOnStandardError) {
  TempDirectory directory;
  const ChildResult result = run_program(directory, GetParam().arguments);
  EXPECT_EQ(result.exit_status, 1);
  // Standard output carries code page 437, where 84h is the umlaut in this word, while the hints
  // on standard error are compared as UTF-8.
  EXPECT_NE(result.standard_output.find("Unzul\x84ssiger Funktionsaufruf in Zeile Keine"),
            std::string::npos)
      << result.standard_output;
  EXPECT_TRUE(result.standard_error.ends_with(std::string(GetParam().hint) + "\n"))
      << result.standard_error;
}

// What a shell passes for an unquoted *.jpg: IMG_1000.jpg to IMG_1029.jpg, 389 characters when
// joined by blanks. The files themselves are never made, so the failure comes from the arguments
// alone.
std::vector<std::string> expanded_names() {
  std::vector<std::string> names;
  names.reserve(30);
  for (int i = 0; i < 30; ++i) names.push_back("IMG_" + std::to_string(1000 + i) + ".jpg");
  return names;
}

// The three causes share one report and differ only in the hint. In the last two the slash is the
// trouble, so the suggested commands give the program a pattern without one: by changing the
// directory first, or with a single DOS backslash, written doubled here.
INSTANTIATE_TEST_SUITE_P(
    Causes, BinaryHint,
    ::testing::Values(
        HintCase{"expanded_pattern", expanded_names(),
                 "vermutlich hat die Shell das Muster erweitert. Das Muster in einfache "
                 "Anführungszeichen setzen: veltmora '*.jpg'"},
        HintCase{"linux_path",
                 {"../photos/*.jpg"},
                 "Hinweis: ../photos/*.jpg ist ein Linux-Pfad; dir liest den Teil ab / als "
                 "Schalter. Stattdessen: cd '../photos' && veltmora '*.jpg'"},
        HintCase{"an_option_in_the_current_directory",
                 {"./--help"},
                 "Stattdessen: veltmora '.\\--help'"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
