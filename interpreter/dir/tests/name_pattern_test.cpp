/*
 * Checks the wildcard matcher on its own, with strings instead of files, so a failure here points
 * at the matching rules and not at the directory walk. A single parameterized test compiles the
 * pattern of each case, matches it against one name and compares the answer. The tables below feed
 * that test, grouped by rule: wildcards, case folding, what counts as one character, and dots.
 */
#include "interpreter/dir/name_pattern.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace veltmora::cmd {
namespace {

struct MatchCase {
  const char* pattern;
  const char* name;
  bool expected;
};

class NamePatternTest : public ::testing::TestWithParam<MatchCase> {};

// GoogleTest accepts only letters, digits and underscores in a case name and wants no name twice,
// so the raw pattern could not serve as one; case_name gets the index along with the text.
std::string match_case_name(const ::testing::TestParamInfo<MatchCase>& info) {
  return test_support::case_name(info.index,
                                 std::string(info.param.pattern) + " " + info.param.name);
}

TEST_P(NamePatternTest, Matches) {
  const MatchCase& c = GetParam();
  EXPECT_EQ(matches(compile_name_pattern(c.pattern), c.name), c.expected)
      << "pattern '" << c.pattern << "' name '" << c.name << "'";
}

// A pattern has to cover the whole name, so *.txt rejects a.txt.bak. In a*b*c the stars take XX
// and YY. The long run of a's holds no b: a matcher that tried every way to share it among the
// stars would do a great deal of work before giving up.
INSTANTIATE_TEST_SUITE_P(
    Wildcards, NamePatternTest,
    ::testing::Values(MatchCase{"*", "anything.at.all", true}, MatchCase{"*", ".hidden", true},
                      MatchCase{"*.txt", "a.txt", true}, MatchCase{"*.txt", "a.txt.bak", false},
                      MatchCase{"*.txt", "txt", false}, MatchCase{"a*b*c", "aXXbYYc", true},
                      MatchCase{"a*b*c", "aXXbYY", false},
                      MatchCase{"*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
                      MatchCase{"?", "a", true}, MatchCase{"?", "", false},
                      MatchCase{"?", "ab", false}, MatchCase{"??.txt", "ab.txt", true},
                      MatchCase{"??.txt", "a.txt", false}),
    match_case_name);

// Folding by adding or clearing 32 without a check for letters would make [ equal to { and @ equal
// to `. The literals are split before "ber" because a hex escape would otherwise take in the b as
// another digit.
INSTANTIATE_TEST_SUITE_P(
    CaseOfAsciiLettersOnly, NamePatternTest,
    ::testing::Values(MatchCase{"README", "readme", true}, MatchCase{"*.TXT", "notes.txt", true},
                      MatchCase{"\xC3\x9C*",
                                "\xC3\xBC"
                                "ber",
                                false},  // Ü is not ü: only A-Z/a-z fold
                      MatchCase{"\xC3\xBC*",
                                "\xC3\xBC"
                                "ber",
                                true},
                      MatchCase{"[", "{", false},  // '[' + 32 is '{', not a letter
                      MatchCase{"@", "`", false}),
    match_case_name);

INSTANTIATE_TEST_SUITE_P(
    QuestionMarkIsOneCharacter, NamePatternTest,
    ::testing::Values(MatchCase{"?.txt", "\xC3\xBC.txt", true},  // ü, two bytes
                      MatchCase{"?", "\xE2\x82\xAC", true},      // €, three bytes
                      MatchCase{"?", "\xF0\x9F\x98\x80", true},  // emoji, four bytes
                      MatchCase{"??", "\xF0\x9F\x98\x80", false},
                      MatchCase{"*??", "\xF0\x9F\x98\x80", false},  // '*' never splits a character
                      MatchCase{"*?", "x\xF0\x9F\x98\x80", true},
                      MatchCase{"??", "\xFF\xFE", true},  // invalid bytes count one each
                      MatchCase{"?", "\xC3", true},       // a cut-off sequence is one byte
                      MatchCase{"??",
                                "\xC3"
                                "a",
                                true}),
    match_case_name);

// Two endings are special. A final .* also matches a name that stops before the dot, so a.*
// accepts a but not ab. A single final dot demands a name with no dot at all, so a. accepts a but
// rejects a. itself, and *. rejects .profile.
INSTANTIATE_TEST_SUITE_P(
    Dots, NamePatternTest,
    ::testing::Values(MatchCase{"*.*", "plain", true}, MatchCase{"*.*", "a.b.c", true},
                      MatchCase{"*.*", ".profile", true}, MatchCase{"a.*", "a", true},
                      MatchCase{"a.*", "a.txt", true}, MatchCase{"a.*", "ab", false},
                      MatchCase{"*.", "plain", true}, MatchCase{"*.", "a.txt", false},
                      MatchCase{"*.", ".profile", false}, MatchCase{"a.", "a", true},
                      MatchCase{"a.", "a.", false}, MatchCase{"a.", "ab", false},
                      MatchCase{"a..", "a..", true},  // only a single trailing dot is special
                      MatchCase{"a.b", "a.b", true},
                      MatchCase{"a.b", "aXb", false},  // every other dot is literal
                      MatchCase{"*.tar", "x.tar.gz", false}, MatchCase{"*.gz", "x.tar.gz", true},
                      MatchCase{".*", ".profile", true}),
    match_case_name);

}  // namespace
}  // namespace veltmora::cmd
