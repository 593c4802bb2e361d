#pragma once

#include <cstdint>
#include <string_view>

// How each byte of the screen's code page is shown in the terminal's
// character set.
namespace platform::host {

// Builds the table for code page 437, or 850 when VELTMORA_CODEPAGE=850,
// into the character set of the terminal's locale.
void load_code_page();

std::string_view code_page_glyph(uint8_t byte);

}  // namespace platform::host
