#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// The kinds of display adapter, as far as the video services tell them apart.
enum class Adapter : uint8_t { mda, cga, ega, vga };

struct VideoMode {
  uint8_t mode = 3;
  uint8_t columns = 80;
  uint8_t page = 0;
};

struct VgaState {
  uint8_t rows = 25;
};

struct EgaInfo {
  bool monochrome = false;
};

struct CursorState {
  uint8_t row = 0;  // 0-based, as the BIOS counts
  uint8_t column = 0;
  uint16_t shape = 0x0607;  // start line in the high byte, end line in the low
};

// Cursor shape whose start line has bit 5 set: no cursor is shown.
inline constexpr uint16_t hidden_cursor_shape = 0x2707;

// INT 10h 0Fh: get video mode.
VideoMode bios_get_video_mode();
// INT 10h 1Bh: functionality and state information; VGA only.
std::optional<VgaState> bios_get_video_state();
// INT 10h 12h, BL=10h: EGA information; EGA and VGA only.
std::optional<EgaInfo> bios_get_ega_info();
// INT 10h 11h/30h: font information; the number of rows less one, EGA and VGA only.
std::optional<uint8_t> bios_get_font_rows_less_one();
// INT 10h 03h: read cursor position and shape.
CursorState bios_read_cursor(uint8_t page);
// INT 10h 02h: set cursor position.
void bios_set_cursor_position(uint8_t page, uint8_t row, uint8_t column);
// INT 10h 01h: set cursor shape.
void bios_set_cursor_shape(uint16_t shape);
// INT 10h 06h: scroll a window up; zero lines blanks the whole window.
void bios_scroll_up(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                    uint8_t right);
// INT 10h 09h: write a character and attribute count times at the cursor.
void bios_write_char_attr(uint8_t page, uint8_t ch, uint8_t attribute, uint16_t count);
// INT 10h 0Eh: teletype output, as the console device writes.
void bios_teletype(uint8_t ch);
// INT 10h 00h: set video mode; blanks the screen.
void bios_set_video_mode(uint8_t mode);
// INT 10h 05h: select the active display page.
void bios_select_page(uint8_t page);

// Stores characters with one attribute straight into the text screen memory
// of the active page, as a program writes the adapter's memory.
void video_store(uint8_t row, uint8_t column, const uint8_t* bytes, uint16_t count,
                 uint8_t attribute);

// One cell of the active page: character in the low byte, attribute in the high.
uint16_t video_cell(uint8_t row, uint8_t column);
// The number of rows of the current mode.
uint8_t video_rows();

bool is_text_mode(uint8_t mode);

// The screen as found at boot.
struct VideoAtBoot {
  Adapter adapter = Adapter::vga;
  uint8_t mode = 3;
  uint8_t columns = 80;
  uint8_t rows = 25;
  CursorState cursor{};
};
void reset_video(const VideoAtBoot& boot);

}  // namespace platform
