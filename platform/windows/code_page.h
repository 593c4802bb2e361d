#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The DOS code page (437, or 850 when VELTMORA_CODEPAGE=850) between the
// program's bytes and Windows' UTF-16: names, the environment, the command
// line and the screen's glyphs.
namespace platform::windows {

// Chooses the code page; the console, when there is one, is set to it.
void load_code_page();
unsigned code_page();

std::wstring wide_of(std::string_view bytes);
// The code page's bytes for the text; none when a character has no byte.
std::optional<std::string> bytes_of(std::wstring_view text);
// As bytes_of, with "?" for a character that has no byte.
std::string bytes_or_marks_of(std::wstring_view text);

// What the screen shows for a byte: control bytes as their pictures.
wchar_t glyph_of(uint8_t byte);

}  // namespace platform::windows
