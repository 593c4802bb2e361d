#include "common/names/locale_charset.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>

#include "common/names/ascii_case.h"

namespace names {

namespace {

// The variable that decides LC_CTYPE: the first of these that is set.
std::string ctype_variable() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return {};
}

bool names_utf8(std::string_view variable) {
  std::string name = to_lower_ascii(variable);
  return name.find("utf-8") != std::string::npos || name.find("utf8") != std::string::npos;
}

}  // namespace

std::string locale_charset() {
  std::setlocale(LC_CTYPE, "");
  std::string charset = nl_langinfo(CODESET);
  if (charset == "ANSI_X3.4-1968" && names_utf8(ctype_variable())) return "UTF-8";
  return charset;
}

std::string in_locale_charset(std::string_view utf8_text) {
  std::string charset = locale_charset();
  if (charset == "UTF-8") return std::string(utf8_text);
  iconv_t converter = iconv_open((charset + "//TRANSLIT").c_str(), "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::string(utf8_text);
  std::string out;
  char buffer[256];
  auto* in = const_cast<char*>(utf8_text.data());
  size_t in_left = utf8_text.size();
  while (in_left > 0) {
    char* out_ptr = buffer;
    size_t out_left = sizeof buffer;
    size_t result = iconv(converter, &in, &in_left, &out_ptr, &out_left);
    out.append(buffer, out_ptr);
    if (result == static_cast<size_t>(-1) && errno != E2BIG) {
      // A byte that is no UTF-8, or a character the set lacks.
      out += '?';
      ++in;
      --in_left;
      while (in_left > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80) {
        ++in;
        --in_left;
      }
    }
  }
  iconv_close(converter);
  return out;
}

}  // namespace names
