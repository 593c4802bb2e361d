#include "common/names/locale_charset.h"

#include <windows.h>

// On Windows the interpreter's texts go out in the console's code page, or
// the OEM code page that a console would start with when there is none,
// with CR LF line ends.
namespace names {
namespace {

unsigned output_code_page() {
  const unsigned console = GetConsoleOutputCP();
  return console != 0 ? console : GetOEMCP();
}

}  // namespace

std::string locale_charset() { return "CP" + std::to_string(output_code_page()); }

std::string in_locale_charset(std::string_view utf8_text) {
  std::string text;
  for (const char c : utf8_text) {
    if (c == '\n') text += '\r';
    text += c;
  }
  const int wide_size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (wide_size <= 0) return text;
  std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                      wide_size);
  const unsigned code_page = output_code_page();
  const int size =
      WideCharToMultiByte(code_page, 0, wide.data(), wide_size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(code_page, 0, wide.data(), wide_size, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

}  // namespace names
