// The screen in memory drawn into the console's screen buffer.
#include "platform/api/display.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/pc/video_bios.h"
#include "platform/windows/code_page.h"
#include "platform/windows/console_screen.h"

namespace platform {

namespace {

using windows::console_origin;
using windows::console_screen;
using windows::console_size;
using windows::has_console_screen;

// The console's attributes are the PC's: the same colour bits, and the
// PC's blink bit is the console's bright background.
WORD console_attribute(uint8_t attribute) { return attribute; }

void draw_rows(int top, int left, int bottom, int count) {
  for (int r = top; r <= bottom; ++r)
    display_cells(static_cast<uint8_t>(r), static_cast<uint8_t>(left),
                  static_cast<uint16_t>(count));
}

// A shape of start and end line (0 to 7 on a colour adapter) as the share
// of the cell the console's cursor fills.
DWORD cursor_size(uint16_t shape) {
  int start = (shape >> 8) & 0x1F;
  int end = shape & 0x1F;
  int lines = end >= start ? end - start + 1 : 8;
  return static_cast<DWORD>(std::clamp(lines * 100 / 8, 1, 100));
}

}  // namespace

void display_cells(uint8_t row, uint8_t column, uint16_t count) {
  if (!has_console_screen()) return;
  windows::ConsoleSize size = console_size();
  if (row >= size.rows || column >= size.columns) return;
  int shown = std::min<int>(count, size.columns - column);
  std::vector<CHAR_INFO> cells(static_cast<size_t>(shown));
  for (int i = 0; i < shown; ++i) {
    uint16_t cell = video_cell(row, static_cast<uint8_t>(column + i));
    cells[static_cast<size_t>(i)].Char.UnicodeChar = windows::glyph_of(static_cast<uint8_t>(cell));
    cells[static_cast<size_t>(i)].Attributes = console_attribute(static_cast<uint8_t>(cell >> 8));
  }
  COORD origin = console_origin();
  SMALL_RECT target{static_cast<SHORT>(origin.X + column), static_cast<SHORT>(origin.Y + row),
                    static_cast<SHORT>(origin.X + column + shown - 1),
                    static_cast<SHORT>(origin.Y + row)};
  WriteConsoleOutputW(console_screen(), cells.data(), COORD{static_cast<SHORT>(shown), 1},
                      COORD{0, 0}, &target);
  display_cursor();
}

// The screen memory holds the rows already moved: they are drawn again.
void display_scroll_up(uint8_t, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right) {
  if (!has_console_screen()) return;
  int last = std::min<int>(bottom, console_size().rows - 1);
  draw_rows(top, left, last, right - left + 1);
}

void display_cursor() {
  if (!has_console_screen()) return;
  CursorState cursor = bios_read_cursor(bios_get_video_mode().page);
  windows::ConsoleSize size = console_size();
  COORD origin = console_origin();
  COORD at{static_cast<SHORT>(origin.X + std::min<int>(cursor.column, size.columns - 1)),
           static_cast<SHORT>(origin.Y + std::min<int>(cursor.row, size.rows - 1))};
  SetConsoleCursorPosition(console_screen(), at);
  CONSOLE_CURSOR_INFO shape{cursor_size(cursor.shape), (cursor.shape & 0x2000) == 0};
  SetConsoleCursorInfo(console_screen(), &shape);
}

void display_reset() {
  if (!has_console_screen()) return;
  VideoMode mode = bios_get_video_mode();
  if (is_text_mode(mode.mode)) draw_rows(0, 0, video_rows() - 1, mode.columns);
  display_cursor();
}

}  // namespace platform
