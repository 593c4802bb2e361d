// What a message and a listing on a terminal show of a name's bytes.
#include "interpreter/shell/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace veltmora::cmd {
namespace {

struct Shown {
  std::string bytes;
  std::string as_utf8;  // printable()
  std::string as_8bit;  // a listing line on a terminal that does not speak UTF-8
};

class Printable : public ::testing::TestWithParam<Shown> {};

// The expected strings fix both directions: what must be escaped and what must pass through
// unchanged.
TEST_P(Printable, EscapesOnlyWhatATerminalWouldObey) {
  const Shown& c = GetParam();
  EXPECT_EQ(printable(c.bytes), c.as_utf8);
  // The CR LF added here must come through as it is, while the lone CR and LF inside "a\tb\rc\nd"
  // become escapes.
  EXPECT_EQ(printable_listing(c.bytes + "\r\n", false), c.as_8bit + "\r\n");
}

// C3 9F is well-formed UTF-8 and stays whole, but as single bytes 9Fh is a C1 control, so the
// third string escapes that byte alone. C2 85 is U+0085, itself a control: printable() escapes
// both bytes, the 8-bit listing only 85h. The literals break before "e.jpg" because a hex escape
// would take the e as one more digit.
INSTANTIATE_TEST_SUITE_P(
    Bytes, Printable,
    ::testing::Values(Shown{"plain name.txt", "plain name.txt", "plain name.txt"},
                      Shown{"Gr\xC3\xB6\xC3\x9F"
                            "e.jpg",
                            "Gr\xC3\xB6\xC3\x9F"
                            "e.jpg",
                            "Gr\xC3\xB6\xC3\\x9F"
                            "e.jpg"},
                      Shown{"a\tb\rc\nd", "a\\tb\\rc\\nd", "a\\tb\\rc\\nd"},
                      Shown{"\x01x\x7F", "\\x01x\\x7F", "\\x01x\\x7F"},
                      Shown{"next\xC2\x85line", "next\\xC2\\x85line", "next\xC2\\x85line"},
                      Shown{"lone\x85", "lone\\x85", "lone\\x85"},
                      Shown{"cut\xC3", "cut\\xC3", "cut\xC3"},
                      Shown{"over\xC0\xAFlong", "over\\xC0\\xAFlong", "over\xC0\xAFlong"},
                      Shown{"\xE2\x82\xAC\x1B[2J", "\xE2\x82\xAC\\x1B[2J",
                            "\xE2\\x82\xAC\\x1B[2J"}));

}  // namespace
}  // namespace veltmora::cmd
