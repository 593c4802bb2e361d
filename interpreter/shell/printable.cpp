/*
 * Makes text fit to show by replacing control characters and, in UTF-8 mode, ill-formed bytes with
 * visible escapes. printable, add_printable and printable_listing all go through add_escaped,
 * which asks utf8_sequence_length how far each non-ASCII character reaches. is_utf8 uses the same
 * check, so text it accepts has no byte escaped as ill-formed.
 */
#include "interpreter/shell/printable.h"

#include <cstddef>

namespace veltmora::cmd {
namespace {

// Always two digits: 0x1B becomes \x1B.
void add_hex(std::string& shown, unsigned char byte) {
  static constexpr char hex[] = "0123456789ABCDEF";
  shown += "\\x";
  shown += hex[byte >> 4];
  shown += hex[byte & 0x0F];
}

bool is_c1(unsigned char byte) { return byte >= 0x80 && byte <= 0x9F; }

// The length of the well-formed UTF-8 sequence that text begins with, or 0:
// no overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t utf8_sequence_length(std::string_view text) {
  // Needs at least one byte; callers ask only while `i` is inside the text.
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // Only the second byte has narrower bounds. E0 80 would begin an overlong form, ED A0 a
    // surrogate, F0 80 an overlong form and F4 90 a value above U+10FFFF.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is ill-formed too.
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < (i == 1 ? low : 0x80) || byte > (i == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

const char* named_escape(unsigned char byte) {
  switch (byte) {
    case '\r': return "\\r";
    case '\n': return "\\n";
    case '\t': return "\\t";
    default: return nullptr;
  }
}

// Most bytes go as they are: they are appended a run at a time, between
// the bytes that are escaped.
void add_escaped(std::string& shown, std::string_view text, bool utf8) {
  std::size_t run = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      ++i;
      continue;
    }
    const std::size_t length = utf8 && byte >= 0x80 ? utf8_sequence_length(text.substr(i)) : 0;
    // U+0080 to U+009F are C2 80 to C2 9F.
    const bool c1_character =
        length == 2 && byte == 0xC2 && is_c1(static_cast<unsigned char>(text[i + 1]));
    // Length 0 means a single byte. A lone 0xE4 is escaped in UTF-8 mode but kept otherwise, where
    // it may be a letter; 0x80 to 0x9F are escaped in both.
    const bool escaped = length == 0
                             ? byte < 0x20 || byte == 0x7F || is_c1(byte) || (utf8 && byte >= 0x80)
                             : c1_character;
    if (!escaped) {
      i += length == 0 ? 1 : length;
      continue;
    }
    // Flushes the plain bytes since the last escape; `run` must then move past the escaped ones,
    // or they would be appended raw as well.
    shown.append(text.substr(run, i - run));
    if (c1_character) {
      // Both bytes are shown, so U+0085 becomes \xC2\x85.
      add_hex(shown, byte);
      add_hex(shown, static_cast<unsigned char>(text[i + 1]));
      i += 2;
    } else {
      if (const char* name = named_escape(byte))
        shown += name;
      else
        add_hex(shown, byte);
      ++i;
    }
    run = i;
  }
  // Text with nothing to escape is copied here in one append.
  shown.append(text.substr(run));
}

}  // namespace

std::string printable(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  add_escaped(shown, text, true);
  return shown;
}

void add_printable(std::string& shown, std::string_view text) { add_escaped(shown, text, true); }

bool is_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::size_t length = byte < 0x80 ? 1 : utf8_sequence_length(text.substr(i));
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string printable_listing(std::string_view listing, bool utf8_terminal) {
  std::string shown;
  shown.reserve(listing.size());
  while (!listing.empty()) {
    // Only the pair CR LF stays a line end. A lone CR or LF falls inside a line and is escaped, so
    // "a\nb" stays on one line.
    const std::size_t end = listing.find("\r\n");
    add_escaped(shown, listing.substr(0, end), utf8_terminal);
    if (end == std::string_view::npos) break;
    shown += "\r\n";
    listing.remove_prefix(end + 2);
  }
  return shown;
}

}  // namespace veltmora::cmd
