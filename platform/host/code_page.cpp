#include "platform/host/code_page.h"

#include <iconv.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/names/locale_charset.h"

namespace platform::host {

namespace {

std::array<std::string, 256> glyphs;

// The code page's pictures for the control bytes, which character set
// converters treat as controls; shown only where the terminal speaks UTF-8.
constexpr char16_t control_pictures[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
constexpr char16_t house = 0x2302;

std::string utf8(char16_t code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

std::string convert(iconv_t converter, uint8_t byte) {
  char in = static_cast<char>(byte);
  char out[16];
  char* in_ptr = &in;
  char* out_ptr = out;
  size_t in_left = 1, out_left = sizeof out;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  if (iconv(converter, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1) ||
      out_ptr == out)
    return "?";
  return std::string(out, out_ptr);
}

}  // namespace

void load_code_page() {
  std::string charset = names::locale_charset();
  bool unicode = charset == "UTF-8";
  const char* chosen = std::getenv("VELTMORA_CODEPAGE");
  const char* code_page = (chosen && std::strcmp(chosen, "850") == 0) ? "IBM850" : "IBM437";

  iconv_t converter = iconv_open((charset + "//TRANSLIT").c_str(), code_page);
  for (int b = 0; b < 256; ++b) {
    auto byte = static_cast<uint8_t>(b);
    if (b >= 0x20 && b < 0x7F)
      glyphs[b] = std::string(1, static_cast<char>(b));
    else if (b < 0x20)
      glyphs[b] = unicode ? utf8(control_pictures[b]) : (b == 0 ? " " : "?");
    else if (b == 0x7F)
      glyphs[b] = unicode ? utf8(house) : "?";
    else
      glyphs[b] = converter == reinterpret_cast<iconv_t>(-1) ? "?" : convert(converter, byte);
  }
  if (converter != reinterpret_cast<iconv_t>(-1)) iconv_close(converter);
}

std::string_view code_page_glyph(uint8_t byte) { return glyphs[byte]; }

}  // namespace platform::host
