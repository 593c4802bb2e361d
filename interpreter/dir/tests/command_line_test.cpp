/*
 * Runs parse_command_line over tables of command texts and checks the patterns, redirection,
 * refusal and options it returns. ParseTest is instantiated twice, for accepted and for refused
 * lines, while SwitchTest compares the complete options of lines that must be accepted. The rules
 * of the syntax stand in the table rows, so a change to the parser's behaviour shows up as a
 * change to a row.
 */
#include "interpreter/dir/command_line.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/case_name.h"

namespace veltmora::cmd {

// gtest finds PrintTo by argument-dependent lookup, which does not reach into the unnamed
// namespace below, so it has to stand out here.
void PrintTo(const Redirection& r, std::ostream* os) { *os << (r.append ? ">>" : ">") << r.target; }

namespace {

using Patterns = std::vector<std::string>;

struct ParseCase {
  std::string text;
  Patterns patterns;
  std::optional<Redirection> redirection;
  // Accepted rows leave this out; the default makes the test expect no refusal.
  Refusal refusal = Refusal::none;
};

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

std::string parse_case_name(const ::testing::TestParamInfo<ParseCase>& info) {
  return test_support::case_name(info.index, info.param.text);
}

TEST_P(ParseTest, ReadsPatternsRedirectionAndRefusal) {
  const ParseCase& c = GetParam();
  const ParsedCommand parsed = parse_command_line(c.text);
  EXPECT_EQ(parsed.refusal, c.refusal) << c.text << ": " << parsed.message;
  // Checked for refused lines too, since a refusal must still report a target that was recognised.
  EXPECT_EQ(parsed.redirection, c.redirection) << c.text;
  // For a refused line the patterns are left unchecked; it only has to carry some message.
  if (c.refusal == Refusal::none)
    EXPECT_EQ(parsed.patterns, c.patterns) << c.text;
  else
    EXPECT_FALSE(parsed.message.empty());
}

const Redirection out{"veltmora.out", false};

// These rows fix the splitting rules. The last redirection wins, including its append flag. A
// slash starts a switch even inside a word (*.txt/b) but not inside quotes. Quotes may open
// mid-word, so a" b"c is the one pattern a bc, and an empty pair gives no pattern. In 2>err the 2
// is a pattern, not a stream number. The last row's text ends at its NUL byte, so /s and >c are
// ignored; the explicit length 13 is needed to get that byte into the string at all.
INSTANTIATE_TEST_SUITE_P(
    Accepted, ParseTest,
    ::testing::Values(
        ParseCase{"dir", {}, {}}, ParseCase{"  DiR  ", {}, {}},
        ParseCase{"dir *.txt /b /o:n >veltmora.out", {"*.txt"}, out},
        ParseCase{"dir>veltmora.out", {}, out}, ParseCase{"dir > veltmora.out", {}, out},
        ParseCase{"dir >a >>veltmora.out", {}, Redirection{"veltmora.out", true}},
        ParseCase{"dir >>a > veltmora.out", {}, out}, ParseCase{"dir *.txt/b", {"*.txt"}, {}},
        ParseCase{"dir/b a b\tc", {"a", "b", "c"}, {}},
        ParseCase{"dir \"my file.txt\" >\"my out\"", {"my file.txt"}, Redirection{"my out", false}},
        ParseCase{"dir a\" b\"c", {"a bc"}, {}}, ParseCase{"dir \"a&b|c<d>e\"", {"a&b|c<d>e"}, {}},
        ParseCase{"dir \"a/b\"", {"a/b"}, {}}, ParseCase{"dir \"\" x", {"x"}, {}},
        ParseCase{"dir 100% ;semi, =eq -rf", {"100%", ";semi,", "=eq", "-rf"}, {}},
        ParseCase{"dir 2>err", {"2"}, Redirection{"err", false}},
        ParseCase{"dir sub\\*.txt C:\\x\\", {"sub\\*.txt", "C:\\x\\"}, {}},
        ParseCase{"\"dir\" x", {"x"}, {}}, ParseCase{std::string("dir a\0b /s >c", 13), {"a"}, {}}),
    parse_case_name);

// A single bar is a pipe, a double one chaining. A missing target is reported ahead of the bar
// that follows it, and a minus must stand before its sort letter, so /o:n- is refused. In the
// quote rows, a '>' after the open quote belongs to the quoted text and gives no redirection,
// while >x before it is kept; "a"b" has three quotes, so the last one is open.
INSTANTIATE_TEST_SUITE_P(
    Refused, ParseTest,
    ::testing::Values(
        ParseCase{"", {}, {}, Refusal::empty_command},
        ParseCase{"   ", {}, {}, Refusal::empty_command},
        ParseCase{">veltmora.out", {}, out, Refusal::empty_command},
        ParseCase{"del *.*", {}, {}, Refusal::not_dir},
        ParseCase{"dir.exe", {}, {}, Refusal::not_dir}, ParseCase{"dirx", {}, {}, Refusal::not_dir},
        ParseCase{"/b dir", {}, {}, Refusal::not_dir},
        ParseCase{"cmd /c dir", {}, {}, Refusal::not_dir},
        ParseCase{"dir | more", {}, {}, Refusal::pipe},
        ParseCase{"dir || del x", {}, {}, Refusal::chaining},
        ParseCase{"dir & del x", {}, {}, Refusal::chaining},
        ParseCase{"dir && del x", {}, {}, Refusal::chaining},
        ParseCase{"dir < in", {}, {}, Refusal::input_redirection},
        ParseCase{"dir >", {}, {}, Refusal::missing_target},
        ParseCase{"dir > | x", {}, {}, Refusal::missing_target},
        ParseCase{"dir /x", {}, {}, Refusal::bad_switch},
        ParseCase{"dir /", {}, {}, Refusal::bad_switch},
        ParseCase{"dir /bx", {}, {}, Refusal::bad_switch},
        ParseCase{"dir /o:z", {}, {}, Refusal::bad_switch},
        ParseCase{"dir /o:n-", {}, {}, Refusal::bad_switch},
        ParseCase{"dir /a:q", {}, {}, Refusal::bad_switch},
        // The target is still known, so that it can be created and emptied.
        ParseCase{"dir | more >veltmora.out", {}, out, Refusal::pipe},
        ParseCase{"echo x >veltmora.out", {}, out, Refusal::not_dir},
        ParseCase{"dir /z >veltmora.out", {}, out, Refusal::bad_switch},
        // The appended redirection must not be swallowed by an open quote.
        ParseCase{"dir \"unclosed & | >x", {}, {}, Refusal::unclosed_quote},
        ParseCase{"DIR \"A.TXT /b /o:n >veltmora.out", {}, {}, Refusal::unclosed_quote},
        ParseCase{"dir >x \"a\"b\"", {}, Redirection{"x", false}, Refusal::unclosed_quote}),
    parse_case_name);

struct SwitchCase {
  std::string text;
  DirOptions expected;
};

class SwitchTest : public ::testing::TestWithParam<SwitchCase> {};

std::string switch_case_name(const ::testing::TestParamInfo<SwitchCase>& info) {
  return test_support::case_name(info.index, info.param.text);
}

TEST_P(SwitchTest, SetsOptions) {
  const ParsedCommand parsed = parse_command_line(GetParam().text);
  // Stops the test here on a refusal, so that the parser's message is shown rather than a mismatch
  // in the options.
  ASSERT_FALSE(parsed.refused()) << parsed.message;
  // A failure names the command text but not the option that differs.
  EXPECT_TRUE(parsed.options == GetParam().expected) << GetParam().text;
}

// Starts from default options and changes only what the row names, so a row also checks that its
// switches leave the other options alone.
DirOptions with(auto change) {
  DirOptions options;
  change(options);
  return options;
}

using F = SortKey::Field;
using A = AttributeTest::Attribute;

INSTANTIATE_TEST_SUITE_P(
    Switches, SwitchTest,
    ::testing::Values(
        SwitchCase{"dir /B /S /L",
                   with([](DirOptions& o) { o.bare = o.recursive = o.lower_case = true; })},
        SwitchCase{"dir /o:n", with([](DirOptions& o) {
                     o.order = {{F::name, false}};
                   })},
        SwitchCase{"dir /ON", with([](DirOptions& o) {
                     // The colon may be left out and case does not matter: /ON is /o:n.
                     o.order = {{F::name, false}};
                   })},
        SwitchCase{"dir /o", with([](DirOptions& o) {
                     // A bare /o stands for two keys, directories first and then name.
                     o.order = {{F::directories_first, false}, {F::name, false}};
                   })},
        SwitchCase{
            "dir /o:-g-se", with([](DirOptions& o) {
              // A minus turns only the letter right after it: g and s are descending, e is
              // ascending again.
              o.order = {{F::directories_first, true}, {F::size, true}, {F::extension, false}};
            })},
        SwitchCase{"dir /o:d", with([](DirOptions& o) {
                     o.order = {{F::date, false}};
                   })},
        SwitchCase{"dir /a",
                   with([](DirOptions& o) { o.attributes = std::vector<AttributeTest>{}; })},
        SwitchCase{
            "dir /a:d-h", with([](DirOptions& o) {
              // The flag is the wanted state: d must be set, h must not be.
              o.attributes = std::vector<AttributeTest>{{A::directory, true}, {A::hidden, false}};
            })},
        SwitchCase{"dir /ASRA", with([](DirOptions& o) {
                     // The first A is the switch itself; S, R and A are its letters, kept in the
                     // order typed.
                     o.attributes = std::vector<AttributeTest>{
                         {A::system, true}, {A::read_only, true}, {A::archive, true}};
                   })},
        // The later of two equal switches wins, so an appended /o:n decides the order.
        SwitchCase{"dir /o:-s /b /o:n", with([](DirOptions& o) {
                     // The /b between the two /o switches still counts; only the earlier /o is
                     // replaced.
                     o.bare = true;
                     o.order = {{F::name, false}};
                   })},
        SwitchCase{"dir /a:h /a:d", with([](DirOptions& o) {
                     // The later /a replaces the earlier one whole: h is dropped, not combined
                     // with d.
                     o.attributes = std::vector<AttributeTest>{{A::directory, true}};
                   })}),
    switch_case_name);

}  // namespace
}  // namespace veltmora::cmd
