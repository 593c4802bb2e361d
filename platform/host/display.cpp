// The screen in memory drawn on the controlling terminal.
#include "platform/display.h"

#include <algorithm>
#include <string>

#include "platform/host/code_page.h"
#include "platform/host/terminal.h"
#include "platform/video_bios.h"

namespace platform {

namespace {

using host::terminal_write;

// The attribute the terminal currently draws with; -1 when unknown.
int drawn_attribute = -1;
int region_top = -1, region_bottom = -1;

std::string move_to(int row, int column) {
  std::string out("\x1b[");
  out.append(std::to_string(row + 1)).append(1, ';').append(std::to_string(column + 1));
  return out.append(1, 'H');
}

// PC colour numbers to the terminal's: the red and blue bits are swapped.
constexpr int terminal_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void select_attribute(uint8_t attribute) {
  if (attribute == drawn_attribute) return;
  drawn_attribute = attribute;
  // Light grey on black is the terminal's own default colours.
  if (attribute == 0x07) {
    terminal_write("\x1b[0m");
    return;
  }
  int foreground = attribute & 0x07;
  int background = (attribute >> 4) & 0x07;
  std::string sgr = "\x1b[0;";
  sgr += std::to_string((attribute & 0x08 ? 90 : 30) + terminal_colour[foreground]);
  sgr.append(1, ';').append(std::to_string(40 + terminal_colour[background]));
  if (attribute & 0x80) sgr += ";5";
  sgr += "m";
  terminal_write(sgr);
}

void draw_rows(int top, int left, int bottom, int count) {
  for (int r = top; r <= bottom; ++r)
    display_cells(static_cast<uint8_t>(r), static_cast<uint8_t>(left),
                  static_cast<uint16_t>(count));
}

void set_region(int top, int bottom) {
  if (top == region_top && bottom == region_bottom) return;
  region_top = top;
  region_bottom = bottom;
  std::string margins("\x1b[");
  margins.append(std::to_string(top + 1)).append(1, ';').append(std::to_string(bottom + 1));
  terminal_write(margins.append(1, 'r'));
}

}  // namespace

void display_cells(uint8_t row, uint8_t column, uint16_t count) {
  if (!host::has_terminal()) return;
  host::TerminalSize size = host::terminal_size();
  if (row >= size.rows || column >= size.columns) return;
  int shown = std::min<int>(count, size.columns - column);
  terminal_write(move_to(row, column));
  for (int i = 0; i < shown; ++i) {
    uint16_t cell = video_cell(row, static_cast<uint8_t>(column + i));
    select_attribute(static_cast<uint8_t>(cell >> 8));
    terminal_write(host::code_page_glyph(static_cast<uint8_t>(cell)));
  }
  display_cursor();
}

void display_scroll_up(uint8_t lines, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right) {
  if (!host::has_terminal()) return;
  host::TerminalSize size = host::terminal_size();
  int width = right - left + 1;
  bool full_width = left == 0 && right + 1 == bios_get_video_mode().columns;
  if (!full_width || bottom >= size.rows) {
    draw_rows(top, left, std::min<int>(bottom, size.rows - 1), width);
    return;
  }
  // Scrolling the terminal's own region keeps the rows outside it in place.
  set_region(top, bottom);
  select_attribute(0x07);
  std::string scroll = move_to(bottom, 0);
  scroll.append("\x1b[").append(std::to_string(lines)).append(1, 'S');
  terminal_write(scroll);
  draw_rows(bottom - lines + 1, left, bottom, width);
}

void display_cursor() {
  if (!host::has_terminal()) return;
  CursorState cursor = bios_read_cursor(bios_get_video_mode().page);
  bool visible = (cursor.shape & 0x2000) == 0;
  host::remember_cursor(host::TerminalPosition{cursor.row, cursor.column});
  terminal_write(move_to(cursor.row, cursor.column));
  terminal_write(visible ? "\x1b[?25h" : "\x1b[?25l");
  host::flush_terminal();
}

void display_reset() {
  if (!host::has_terminal()) return;
  drawn_attribute = -1;
  select_attribute(0x07);
  terminal_write("\x1b[2J");
  if (is_text_mode(bios_get_video_mode().mode)) {
    VideoMode mode = bios_get_video_mode();
    draw_rows(0, 0, video_rows() - 1, mode.columns);
  }
  display_cursor();
}

}  // namespace platform
