// Names and command tails that could break a listing or a shell, through the
// whole chain: the program, the bundled interpreter's dir, the listing, the
// lists. Every listed name reaches each list once, byte for byte; nothing
// runs and nothing is written but the four work files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_directory.h"

namespace {

using test_support::TempDirectory;

const std::string long_name = std::string(251, 'L') + ".txt";  // 255 bytes, the Linux limit
const std::string filtered_name = "zu viele dateien.txt";

// Names the listing carries.
const std::vector<std::string> listable_names = {
    " leading blank",
    "\"q\".txt",
    "$(touch pwned)",
    "%PATH%",
    "--help",
    "-rf",
    "100%",
    "a b.txt",
    "a;touch pwned",
    "back\\slash",
    "b\303\274cher.txt",  // octal: the escape ends by itself
    "c:x",
    "l<m",
    long_name,
    "p|q",
    "r>s",
    "say \"hi\"",
    "semi;colon",
    "tab\tname",
    "trailing blank ",
    "x&y",
    filtered_name,
    "`touch pwned`",
    "\x84\x94\x81.txt",
    "\xC3",
    "\xFF\xFE.bin"};

// Names that would cut the listing: two lines, or the end of the file for a
// reader that stops at the end mark 1Ah. Left out, each with a message.
const std::vector<std::string> unlistable_names = {"cr\rname", "lf\nname",
                                                   "end\x1A"
                                                   "mark"};
const std::vector<std::string> unlistable_shown = {"cr\\rname", "lf\\nname", "end\\x1Amark"};

std::vector<std::string> with_listing_file(std::vector<std::string> names) {
  names.emplace_back("veltmora.out");
  return names;
}

// The order of /o:n: a-z folded to A-Z byte by byte, equal ones by their raw
// bytes (std::string compares bytes as unsigned).
bool in_name_order(const std::string& a, const std::string& b) {
  auto folded = [](std::string s) {
    for (char& c : s)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
  };
  const std::string fa = folded(a), fb = folded(b);
  return fa != fb ? fa < fb : a < b;
}

// The lines for the names in listing order; the listing's "zu viele dateien"
// lines are passed over by the lists.
std::string lines_of(std::vector<std::string> names,
                     const std::string& (*line)(const std::string&, std::string&),
                     bool filtered = true) {
  std::sort(names.begin(), names.end(), in_name_order);
  std::string lines, buffer;
  for (const std::string& name : names)
    if (!filtered || name != filtered_name) lines += line(name, buffer);
  return lines;
}

const std::string& listing_line(const std::string& x, std::string& b) { return b = x + "\r\n"; }
const std::string& aur_line(const std::string& x, std::string& b) {
  return b = "ren \"" + x + "\" - \"" + x + "\" \"" + x + "\"\r\n";
}
const std::string& aus_line(const std::string& x, std::string& b) {
  return b = "ren \"" + x + "\" \"" + x + "\"\r\n";
}
const std::string& aut_line(const std::string& x, std::string& b) {
  return b = "exe \"" + x + "\"\r\n";
}

// Every path below the directory with its size.
std::map<std::string, std::uintmax_t> snapshot(const std::string& root) {
  std::map<std::string, std::uintmax_t> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    files[std::filesystem::relative(entry.path(), root).string()] =
        entry.is_regular_file() ? entry.file_size() : 0;
  return files;
}

struct TailCase {
  const char* name;
  std::vector<std::string> arguments;
  std::vector<std::string> listed;
  bool refused = false;  // by the interpreter: the run fails before any list
};

void PrintTo(const TailCase& c, std::ostream* os) { *os << c.name; }

class HostileDirectory : public ::testing::Test {
 protected:
  // The program runs in work/; sentinel/ beside it must stay as it is.
  void SetUp() override {
    ::mkdir(work().c_str(), 0755);
    ::mkdir((root_.path() + "/sentinel").c_str(), 0755);
    root_.write("sentinel/keep", "kept");
    for (const auto* names : {&listable_names, &unlistable_names})
      for (const std::string& name : *names) root_.write("work/" + name, "");
  }

  std::string work() const { return root_.path() + "/work"; }

  TempDirectory root_;
};

class BinaryHostileNames : public HostileDirectory,
                           public ::testing::WithParamInterface<TailCase> {};

TEST_P(BinaryHostileNames, ListsEachNameOnceByteForByteAndRunsNothing) {
  const TailCase& c = GetParam();
  const auto before = snapshot(root_.path());
  test_support::ChildRun run;
  run.arguments = c.arguments;
  run.directory = work();
  run.environment = {"COMSPEC"};  // unset: the bundled interpreter
  test_support::ChildResult result = test_support::run_child(VELTMORA_BINARY, run);
  if (c.refused) {
    EXPECT_EQ(result.exit_status, 1) << result.standard_output;
    EXPECT_NE(result.standard_output.find("\r\nUnzul\x84ssiger Funktionsaufruf in Zeile"),
              std::string::npos)
        << result.standard_output;
    // Empty, or not made at all where an open quote swallowed the target.
    EXPECT_EQ(root_.read("work/veltmora.out"), "");
    auto after = snapshot(root_.path());
    after.erase("work/veltmora.out");
    EXPECT_EQ(after, before) << "a list was made, or a file appeared, went or changed";
    return;
  }
  EXPECT_EQ(result.exit_status, 0) << result.standard_output;

  EXPECT_EQ(root_.read("work/veltmora.out"), lines_of(c.listed, listing_line, false));
  EXPECT_EQ(root_.read("work/veltmora.aur"), lines_of(c.listed, aur_line));
  EXPECT_EQ(root_.read("work/veltmora.aus"), lines_of(c.listed, aus_line));
  EXPECT_EQ(root_.read("work/veltmora.aut"), lines_of(c.listed, aut_line));
  const size_t counted =
      c.listed.size() - std::count(c.listed.begin(), c.listed.end(), filtered_name);
  EXPECT_NE(result.standard_output.find("Dateien: " + std::to_string(counted) + " \r\n"),
            std::string::npos)
      << result.standard_output;

  auto after = snapshot(root_.path());
  for (const char* work_file : {"veltmora.out", "veltmora.aur", "veltmora.aus", "veltmora.aut"})
    EXPECT_EQ(after.erase(std::string("work/") + work_file), 1u) << work_file;
  EXPECT_EQ(after, before) << "a file appeared, went or changed";
  EXPECT_EQ(root_.read("sentinel/keep"), "kept");
}

const std::vector<std::string> nothing;

INSTANTIATE_TEST_SUITE_P(
    Tails, BinaryHostileNames,
    ::testing::Values(TailCase{"Everything", {"*"}, with_listing_file(listable_names)},
                      TailCase{"QuotedAmpersand", {"\"*&*\""}, {"x&y"}},
                      TailCase{"QuotedBlank", {"\"a b*\""}, {"a b.txt"}},
                      TailCase{"QuotedSubstitution", {"\"$(touch pwned)\""}, {"$(touch pwned)"}},
                      TailCase{"Semicolons", {"*;*"}, {"a;touch pwned", "semi;colon"}},
                      TailCase{"LeadingDash", {"-rf"}, {"-rf"}},
                      TailCase{"QuoteInName", {"?q?.txt"}, {"\"q\".txt"}},
                      // Refused by the interpreter, which then leaves an empty
                      // listing, from which no list is made.
                      TailCase{"BareAmpersand", {"*&*"}, nothing, true},
                      TailCase{"Chaining", {"x & touch pwned"}, nothing, true},
                      TailCase{"Pipe", {"x | touch pwned"}, nothing, true},
                      TailCase{"InputRedirection", {"x < in"}, nothing, true},
                      TailCase{"UnclosedQuote", {"\"x"}, nothing, true},
                      // Ordinary words for the interpreter, matching no name.
                      TailCase{"SemicolonCommand", {"x; touch pwned"}, nothing},
                      TailCase{"Backticks", {"`touch pwned`"}, nothing},
                      TailCase{"Substitution", {"$(touch pwned)"}, nothing},
                      // The listing's own redirection comes last and wins: no "other".
                      TailCase{"SecondRedirection", {"x > other"}, nothing},
                      TailCase{"SecondRedirectionOfAName", {"\"x&y\" > other"}, {"x&y"}}),
    [](const ::testing::TestParamInfo<TailCase>& param_info) { return param_info.param.name; });

TEST_F(HostileDirectory, NamesThatWouldCutTheListingAreLeftOutWithAMessageEach) {
  test_support::ChildRun run;
  run.arguments = {"*"};
  run.directory = work();
  run.environment = {"COMSPEC"};
  test_support::ChildResult result = test_support::run_child(VELTMORA_BINARY, run);
  for (const std::string& shown : unlistable_shown)
    EXPECT_NE(result.standard_error.find(shown), std::string::npos)
        << shown << result.standard_error;
  EXPECT_EQ(std::count(result.standard_error.begin(), result.standard_error.end(), '\n'),
            static_cast<long>(unlistable_shown.size()))
      << result.standard_error;
}

}  // namespace
