#include "platform/windows/code_page.h"

#include <windows.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace platform::windows {

namespace {

unsigned chosen = 437;
std::array<wchar_t, 256> glyphs{};

}  // namespace

void load_code_page() {
  const char* asked = std::getenv("VELTMORA_CODEPAGE");
  chosen = asked && std::strcmp(asked, "850") == 0 ? 850 : 437;
  for (unsigned b = 0; b < glyphs.size(); ++b) {
    char byte = static_cast<char>(b);
    if (MultiByteToWideChar(chosen, MB_USEGLYPHCHARS, &byte, 1, &glyphs[b], 1) != 1)
      glyphs[b] = L'?';
  }
}

unsigned code_page() { return chosen; }

std::wstring wide_of(std::string_view bytes) {
  if (bytes.empty()) return {};
  int size = static_cast<int>(bytes.size());
  std::wstring text(bytes.size(), L'\0');
  int n = MultiByteToWideChar(chosen, 0, bytes.data(), size, text.data(), size);
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return text;
}

std::optional<std::string> bytes_of(std::wstring_view text) {
  if (text.empty()) return std::string();
  int size = static_cast<int>(text.size());
  std::string bytes(text.size() * 2, '\0');
  BOOL lossy = FALSE;
  int n = WideCharToMultiByte(chosen, WC_NO_BEST_FIT_CHARS, text.data(), size, bytes.data(),
                              static_cast<int>(bytes.size()), nullptr, &lossy);
  if (n <= 0 || lossy) return std::nullopt;
  bytes.resize(static_cast<size_t>(n));
  return bytes;
}

std::string bytes_or_marks_of(std::wstring_view text) {
  if (text.empty()) return {};
  int size = static_cast<int>(text.size());
  std::string bytes(text.size() * 2, '\0');
  int n = WideCharToMultiByte(chosen, WC_NO_BEST_FIT_CHARS, text.data(), size, bytes.data(),
                              static_cast<int>(bytes.size()), "?", nullptr);
  bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return bytes;
}

wchar_t glyph_of(uint8_t byte) { return glyphs[byte]; }

}  // namespace platform::windows
