#include "platform/pc/fcb_parse.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "common/names/ascii_case.h"

namespace platform {

namespace {

// Drive C: is the only drive of both machines.
constexpr uint8_t only_drive = 3;

bool is_blank(uint8_t c) { return c == ' ' || c == '\t'; }

bool is_separator(uint8_t c) {
  return is_blank(c) || (c != 0 && std::string_view(":.;,=+").find(static_cast<char>(c)) !=
                                       std::string_view::npos);
}

// Control bytes, blanks and the punctuation that cannot stand in a name end
// the field being parsed.
bool is_terminator(uint8_t c) {
  return c <= ' ' ||
         std::string_view(".\"/\\[]:|<>+=;,").find(static_cast<char>(c)) != std::string_view::npos;
}

// Reads the text within its segment; its end reads as a NUL, so that a text
// with no terminator in the whole segment still ends.
class Scanner {
 public:
  explicit Scanner(FarPtr at) : segment_(at.segment), offset_(at.offset) {}
  uint8_t peek(uint32_t ahead = 0) const {
    if (offset_ + ahead > 0xFFFF) return 0;
    return *memory_at(FarPtr{segment_, static_cast<uint16_t>(offset_ + ahead)});
  }
  void advance(uint32_t count = 1) { offset_ = std::min<uint32_t>(offset_ + count, 0x10000); }
  FarPtr position() const {
    return FarPtr{segment_, static_cast<uint16_t>(std::min<uint32_t>(offset_, 0xFFFF))};
  }

 private:
  uint16_t segment_;
  uint32_t offset_;
};

// Copies one field up to the next terminator: upper case, `*` filling the
// rest with `?`, bytes past the width dropped. Returns whether any byte was
// given; the field is then blank-filled behind them.
bool parse_field(Scanner& in, uint8_t* field, int width, bool& wildcards) {
  int filled = 0;
  bool given = false;
  while (!is_terminator(in.peek())) {
    given = true;
    uint8_t c = names::fold_upper(in.peek());
    if (c == '*') {
      wildcards = true;
      while (filled < width) field[filled++] = '?';
    } else if (filled < width) {
      if (c == '?') wildcards = true;
      field[filled++] = c;
    }
    in.advance();
  }
  if (given) std::memset(field + filled, ' ', static_cast<size_t>(width - filled));
  return given;
}

}  // namespace

ParseAnswer dos_parse_file_name(uint8_t options, FarPtr text, FarPtr fcb) {
  uint8_t* area = memory_at(fcb);
  Scanner in(text);
  // White space always goes; the other separators only when asked.
  while (is_blank(in.peek()) ||
         ((options & parse_option::skip_separators) && is_separator(in.peek())))
    in.advance();

  bool invalid_drive = false;
  if (names::is_ascii_letter(in.peek()) && in.peek(1) == ':') {
    auto drive = static_cast<uint8_t>(names::fold_upper(in.peek()) - 'A' + 1);
    invalid_drive = drive != only_drive;
    area[fcb_drive] = drive;
    in.advance(2);
  } else if (!(options & parse_option::keep_drive)) {
    area[fcb_drive] = 0;
  }

  bool wildcards = false;
  if (!parse_field(in, area + fcb_name, 8, wildcards) && !(options & parse_option::keep_name))
    std::memset(area + fcb_name, ' ', 8);
  if (in.peek() == '.') {
    in.advance();
    if (!parse_field(in, area + fcb_extension, 3, wildcards))
      std::memset(area + fcb_extension, ' ', 3);
  } else if (!(options & parse_option::keep_extension)) {
    std::memset(area + fcb_extension, ' ', 3);
  }

  ParseAnswer answer;
  answer.next = in.position();
  answer.result = invalid_drive ? parse_result::invalid_drive
                  : wildcards   ? parse_result::wildcards
                                : parse_result::no_wildcards;
  return answer;
}

}  // namespace platform
