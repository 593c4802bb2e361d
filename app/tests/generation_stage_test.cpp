/*
 * Runs the generation stage on a simulated machine in a temporary directory and checks the three
 * lists, the file count and the error it leaves behind. Most tests go through one helper that
 * writes a listing, runs the stage and reads the results back as plain values, so a case is just
 * input bytes and expected bytes. The order of file opens is taken from the simulator's call log
 * instead. The last test leaves files out and drives the counting function alone, up to the limit
 * of a float.
 */
#include "app/generation_stage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/sim/sim_machine.h"
#include "runtime/number_format.h"
#include "tests/support/sim_run.h"

namespace app {
namespace {

using test_support::run_in;
using test_support::SimRun;
using test_support::TempDirectory;

struct Lists {
  // No listing can give -1, so a count still at -1 shows that the stage never set it.
  float count = -1;
  std::string aur, aus, aut;
  runtime::ReportCode error = 0;
};

// The listing goes to disk byte for byte, so line ends, 00h and 1Ah reach the stage unaltered. The
// variables live outside the run, which lets the count be read once it is over.
Lists generate(const std::string& listing) {
  TempDirectory directory;
  directory.write("veltmora.out", listing);
  Lists lists;
  RunVariables variables;
  // Starts the stage from -1: the empty listing expects 0, so the stage has to reset the count
  // itself.
  variables.file_count = lists.count;
  SimRun run = run_in(directory, [&] {
    variables.quote_text = runtime::Text("\"");
    run_generation_stage(variables);
  });
  lists.count = variables.file_count;
  lists.error = run.error_shown();
  lists.aur = directory.read("veltmora.aur");
  lists.aus = directory.read("veltmora.aus");
  lists.aut = directory.read("veltmora.aut");
  return lists;
}

struct Case {
  const char* name;
  std::string listing;
  float count;
  std::string aur, aus, aut;
};

TEST(GenerationStage, WritesTheThreeListsByteForByte) {
  // Only CR LF ends a name: in "A\r\r\n" the first CR closes nothing visible but leaves an empty
  // second name, hence a count of 2, while a lone LF stays inside the name. The 00h case passes
  // its length, 5, because a plain literal would stop at the zero byte.
  const std::vector<Case> cases = {
      {"two names", "A.TXT\r\nB.TXT\r\n", 2,
       "ren \"A.TXT\" - \"A.TXT\" \"A.TXT\"\r\nren \"B.TXT\" - \"B.TXT\" \"B.TXT\"\r\n",
       "ren \"A.TXT\" \"A.TXT\"\r\nren \"B.TXT\" \"B.TXT\"\r\n",
       "exe \"A.TXT\"\r\nexe \"B.TXT\"\r\n"},
      {"CR CR LF gives an empty name line", "A\r\r\n", 2,
       "ren \"A\" - \"A\" \"A\"\r\nren \"\" - \"\" \"\"\r\n",
       "ren \"A\" \"A\"\r\nren \"\" \"\"\r\n", "exe \"A\"\r\nexe \"\"\r\n"},
      {"LF alone runs names together", "A\nB\r\n", 1, "ren \"A\nB\" - \"A\nB\" \"A\nB\"\r\n",
       "ren \"A\nB\" \"A\nB\"\r\n", "exe \"A\nB\"\r\n"},
      {"LF CR stays in the name", "A\n\rB\r\n", 1, "ren \"A\n\rB\" - \"A\n\rB\" \"A\n\rB\"\r\n",
       "ren \"A\n\rB\" \"A\n\rB\"\r\n", "exe \"A\n\rB\"\r\n"},
      {"00h bytes left out", std::string("A\0B\r\n", 5), 1, "ren \"AB\" - \"AB\" \"AB\"\r\n",
       "ren \"AB\" \"AB\"\r\n", "exe \"AB\"\r\n"},
      {"end mark with bytes behind it", "X\r\n\x1AY\r\n", 1, "ren \"X\" - \"X\" \"X\"\r\n",
       "ren \"X\" \"X\"\r\n", "exe \"X\"\r\n"},
      {"empty listing", "", 0, "", "", ""},
      {"listing beginning with the end mark", "\x1AY\r\n", 0, "", "", ""},
      {"last line without line end", "last", 1, "ren \"last\" - \"last\" \"last\"\r\n",
       "ren \"last\" \"last\"\r\n", "exe \"last\"\r\n"},
      {"quotes, blanks and code page bytes", "a \"b\" \x84\xE1.txt\r\n", 1,
       "ren \"a \"b\" \x84\xE1.txt\" - \"a \"b\" \x84\xE1.txt\" \"a \"b\" \x84\xE1.txt\"\r\n",
       "ren \"a \"b\" \x84\xE1.txt\" \"a \"b\" \x84\xE1.txt\"\r\n",
       "exe \"a \"b\" \x84\xE1.txt\"\r\n"},
      {"zu viele dateien in any case is passed over",
       "Zu viele Dateien\r\nx ZU VIELE DATEIEN y\r\nzu viele dateien\r\nK\r\n", 1,
       "ren \"K\" - \"K\" \"K\"\r\n", "ren \"K\" \"K\"\r\n", "exe \"K\"\r\n"},
      {"two blanks between the words is a name", "Zu  viele Dateien\r\n", 1,
       "ren \"Zu  viele Dateien\" - \"Zu  viele Dateien\" \"Zu  viele Dateien\"\r\n",
       "ren \"Zu  viele Dateien\" \"Zu  viele Dateien\"\r\n", "exe \"Zu  viele Dateien\"\r\n"},
  };
  for (const Case& c : cases) {
    Lists lists = generate(c.listing);
    EXPECT_EQ(lists.error, 0) << c.name;
    EXPECT_EQ(lists.count, c.count) << c.name;
    EXPECT_EQ(lists.aur, c.aur) << c.name;
    EXPECT_EQ(lists.aus, c.aus) << c.name;
    EXPECT_EQ(lists.aut, c.aut) << c.name;
  }
}

TEST(GenerationStage, OpensTheListingAndTheListsInTheirOrder) {
  TempDirectory directory;
  directory.write("veltmora.out", "");
  std::vector<std::string> opened;
  run_in(directory, [&] {
    RunVariables variables;
    variables.quote_text = runtime::Text("\"");
    run_generation_stage(variables);
    // Keeps the opens alone, in call order; a repeated name is kept too, since the second open of
    // each list is part of what is checked.
    for (const auto& call : platform::sim::file_calls())
      if (call.call == platform::sim::FileCall::open) opened.push_back(call.name);
  });
  // The log holds full DOS names, so a directory /tmp/x is expected as C:\tmp\x.
  std::string cwd = "C:" + directory.path();
  for (char& c : cwd)
    if (c == '/') c = '\\';
  // Each list is opened, created when missing, and opened again.
  EXPECT_EQ(opened, (std::vector<std::string>{cwd + "\\VELTMORA.OUT", cwd + "\\VELTMORA.AUR",
                                              cwd + "\\VELTMORA.AUR", cwd + "\\VELTMORA.AUS",
                                              cwd + "\\VELTMORA.AUS", cwd + "\\VELTMORA.AUT",
                                              cwd + "\\VELTMORA.AUT"}));
}

TEST(GenerationStage, ANameTooLongForTheJoinIsError5) {
  // The 8 extra bytes are "exe " (4), two quotes and CR LF. Without the line end that is 32761 + 6
  // = 32767 characters; one more name byte makes 32768 and raises the error.
  Lists ok = generate(std::string(32761, 'n') + "\r\n");
  EXPECT_EQ(ok.error, 0);
  EXPECT_EQ(ok.aut.size(), 32761u + 8);
  Lists too_long = generate(std::string(32762, 'n') + "\r\n");
  EXPECT_EQ(too_long.error, runtime::error::illegal_function_call);
}

TEST(FileCount, StaysAt2To24AndShowsSo) {
  float count = 0.0f;
  // One step more than 2^24: a float cannot hold 16777217, so the last addition rounds back to
  // 16777216.
  for (int i = 0; i < 16'777'217; ++i) count = raised_count(count);
  EXPECT_EQ(count, 16'777'216.0f);
  EXPECT_EQ(runtime::format_number(count), " 1.677722E+07 ");
  // Below 2^24 each step is exact; the eight-digit result still prints with an exponent, its
  // trailing zeros dropped.
  float ten_million = 0.0f;
  for (int i = 0; i < 10'000'000; ++i) ten_million = raised_count(ten_million);
  EXPECT_EQ(runtime::format_number(ten_million), " 1E+07 ");
}

}  // namespace
}  // namespace app
