#include "platform/pc/fcb_parse.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/pc/real_mode_memory.h"

namespace platform {
namespace {

constexpr FarPtr text_at{0x5000, 0};
constexpr FarPtr fcb_at{0x5100, 0};

struct Parsed {
  uint8_t result;
  uint16_t consumed;
  uint8_t drive;
  std::string name_and_extension;  // the 11 bytes of the two fields
};

// Parses the text into an FCB that holds drive 5 and "OLDNAME OLD" before.
Parsed parse(uint8_t options, const std::string& text) {
  clear_real_mode_memory();
  std::memcpy(memory_at(text_at), text.data(), text.size());
  uint8_t* fcb = memory_at(fcb_at);
  fcb[fcb_drive] = 5;
  std::memcpy(fcb + fcb_name, "OLDNAME OLD", 11);
  ParseAnswer answer = dos_parse_file_name(options, text_at, fcb_at);
  return Parsed{answer.result, answer.next.offset, fcb[fcb_drive],
                std::string(reinterpret_cast<char*>(fcb + fcb_name), 11)};
}

TEST(ParseFileName, FillsDriveNameAndExtensionAsDosDoes) {
  struct Case {
    uint8_t options;
    std::string text;
    uint8_t result;
    uint16_t consumed;
    uint8_t drive;
    std::string fields;
  };
  const Case cases[] = {
      {0x01, "DIR *.TXT", 0x00, 3, 0, "DIR        "},
      // White space goes even without option bit 0; `*` fills with `?`.
      {0x00, " *.TXT /B", 0x01, 6, 0, "????????TXT"},
      {0x00, "ab*d.t?t", 0x01, 8, 0, "AB??????T?T"},
      // A switch is no name: the fields are blank-filled.
      {0x01, " /B /O:N", 0x00, 1, 0, "           "},
      // Bytes past a field's width are passed over.
      {0x00, "verylongname.extension x", 0x00, 22, 0, "VERYLONGEXT"},
      // Only a-z change case; code-page letters stay.
      {0x00, "\x84z.\x94", 0x00, 4, 0, "\x84Z      \x94  "},
      // Separators other than white space go only with option bit 0.
      {0x01, ";,=+ name", 0x00, 9, 0, "NAME       "},
      {0x00, ";name", 0x00, 0, 0, "           "},
      {0x00, "c:x.y", 0x00, 5, 3, "X       Y  "},
      // Another drive than C: is parsed, and reported invalid.
      {0x00, "A:FOO.BAR", 0xFF, 9, 1, "FOO     BAR"},
      {0x00, "a:*", 0xFF, 3, 1, "????????   "},
      {0x00, "name>out", 0x00, 4, 0, "NAME       "},
      {0x00, "tab\there", 0x00, 3, 0, "TAB        "},
  };
  for (const Case& c : cases) {
    Parsed p = parse(c.options, c.text);
    EXPECT_EQ(p.result, c.result) << c.text;
    EXPECT_EQ(p.consumed, c.consumed) << c.text;
    EXPECT_EQ(p.drive, c.drive) << c.text;
    EXPECT_EQ(p.name_and_extension, c.fields) << c.text;
  }
}

TEST(ParseFileName, KeepBitsLeaveFieldsThatTheTextDoesNotGive) {
  struct Case {
    uint8_t options;
    std::string text;
    uint8_t drive;
    std::string fields;
  };
  const Case cases[] = {
      {0x02, "", 5, "           "},
      {0x04, "", 0, "OLDNAME    "},
      {0x08, "", 0, "        OLD"},
      {0x0E, "", 5, "OLDNAME OLD"},
      // A result of FFh taken as options keeps all three.
      {0xFF, " /C", 5, "OLDNAME OLD"},
      {0x0E, "new", 5, "NEW     OLD"},
      // A dot gives an extension, even an empty one.
      {0x0E, "new.", 5, "NEW        "},
      {0x0E, ".e", 5, "OLDNAME E  "},
  };
  for (const Case& c : cases) {
    Parsed p = parse(c.options, c.text);
    EXPECT_EQ(p.drive, c.drive) << int{c.options} << " " << c.text;
    EXPECT_EQ(p.name_and_extension, c.fields) << int{c.options} << " " << c.text;
  }
}

TEST(ParseFileName, ATextWithoutTerminatorEndsWithItsSegment) {
  clear_real_mode_memory();
  constexpr FarPtr last_bytes{0x5000, 0xFFF0};
  std::memset(memory_at(FarPtr{0x5000, 0}), 'x', 0x10000);
  ParseAnswer answer = dos_parse_file_name(0x01, last_bytes, FarPtr{0x7000, 0});
  EXPECT_EQ(answer.result, parse_result::no_wildcards);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(memory_at(FarPtr{0x7000, fcb_name})), 8),
            "XXXXXXXX");
}

}  // namespace
}  // namespace platform
