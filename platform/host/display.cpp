// The screen in memory drawn on the controlling terminal, through its
// terminfo entry; a terminal that cannot address its cursor gets the text
// plainly, in order.
#include "platform/api/display.h"

#include <algorithm>
#include <string>

#include "platform/host/code_page.h"
#include "platform/host/screen_view.h"
#include "platform/host/terminal.h"
#include "platform/host/terminal_capabilities.h"
#include "platform/pc/video_bios.h"

namespace platform {

namespace {

using host::terminal_write;

// What the terminal shows of the screen. A terminal with fewer rows than the
// screen shows the rows from top on, always with the cursor among them.
struct Picture {
  int rows = 0;  // the terminal's size; 0 until first asked
  int columns = 0;
  int top = 0;
  int attribute = -1;  // -1: unknown
  int region_top = -1;
  int region_bottom = -1;
  int cursor_shown = -1;
};

Picture picture;

// Plain text: the screen row and column where the text written so far has
// left the terminal's cursor.
struct PlainPosition {
  int row = 0;
  int column = 0;
};

PlainPosition plain;

// PC colour numbers to the terminal's: the red and blue bits are swapped.
constexpr int terminal_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int screen_columns() { return bios_get_video_mode().columns; }
int screen_rows() { return video_rows(); }

uint8_t character_at(int row, int column) {
  return static_cast<uint8_t>(video_cell(static_cast<uint8_t>(row), static_cast<uint8_t>(column)));
}

bool blank_default(int row, int column) {
  return video_cell(static_cast<uint8_t>(row), static_cast<uint8_t>(column)) == 0x0720;
}

void select_attribute(uint8_t attribute) {
  if (attribute == picture.attribute) return;
  picture.attribute = attribute;
  // Light grey on black is the terminal's own default colours.
  if (attribute == 0x07) {
    terminal_write(host::attributes_reset());
    return;
  }
  terminal_write(host::colours(terminal_colour[attribute & 0x07],
                               terminal_colour[(attribute >> 4) & 0x07], (attribute & 0x08) != 0,
                               (attribute & 0x80) != 0));
}

void set_region(int top, int bottom) {
  if (top == picture.region_top && bottom == picture.region_bottom) return;
  picture.region_top = top;
  picture.region_bottom = bottom;
  terminal_write(host::scroll_region(top, bottom));
}

// The region that holds the whole screen: on a larger terminal the screen's
// rows only, so that nothing scrolls into the rows below it.
void set_screen_region() {
  if (!host::has_scroll_region()) return;
  set_region(0, std::min(picture.rows, screen_rows()) - 1);
}

// Cells of one screen row, as far as the terminal shows them. A row drawn to
// the screen's right edge is blanked beyond it on a wider terminal, so that
// nothing else stands beside the program's text.
void draw_cells(int row, int column, int count) {
  int line = row - picture.top;
  if (line < 0 || line >= picture.rows || column >= picture.columns) return;
  int shown = std::min(count, picture.columns - column);
  if (host::last_cell_scrolls() && line == picture.rows - 1 && column + shown == picture.columns)
    --shown;
  if (shown <= 0) return;
  terminal_write(host::cursor_to(line, column));
  for (int i = 0; i < shown; ++i) {
    uint16_t cell = video_cell(static_cast<uint8_t>(row), static_cast<uint8_t>(column + i));
    select_attribute(static_cast<uint8_t>(cell >> 8));
    terminal_write(host::code_page_glyph(static_cast<uint8_t>(cell)));
  }
  if (column + count >= screen_columns() && screen_columns() < picture.columns) {
    select_attribute(0x07);
    terminal_write(host::clear_to_line_end());
  }
}

// A row on a terminal line that is blank already: its trailing default
// blanks need no drawing.
void draw_onto_blank_line(int row) {
  int end = screen_columns();
  while (end > 0 && blank_default(row, end - 1)) --end;
  if (end > 0) draw_cells(row, 0, end);
}

void scroll_terminal(int top, int bottom, int lines) {
  set_region(top, bottom);
  // The lines that come in take the terminal's default colours.
  select_attribute(0x07);
  terminal_write(host::cursor_to(bottom, 0));
  terminal_write(host::scroll_up_lines(lines));
}

bool can_scroll(int top, int bottom) {
  return host::has_scroll_region() || (top == 0 && bottom == picture.rows - 1);
}

void show_cursor() {
  CursorState cursor = bios_read_cursor(bios_get_video_mode().page);
  int line = cursor.row - picture.top;
  int column = std::min<int>(cursor.column, picture.columns - 1);
  host::remember_cursor(host::TerminalPosition{line, column});
  terminal_write(host::cursor_to(line, column));
  int visible = (cursor.shape & 0x2000) == 0 ? 1 : 0;
  if (visible != picture.cursor_shown) terminal_write(host::cursor_shown(visible != 0));
  picture.cursor_shown = visible;
}

// The whole terminal drawn anew from the screen memory.
void draw_all() {
  host::TerminalSize size = host::terminal_size();
  picture.rows = size.rows;
  picture.columns = size.columns;
  picture.attribute = -1;
  picture.region_top = picture.region_bottom = -1;
  picture.cursor_shown = -1;
  int cursor_row = bios_read_cursor(bios_get_video_mode().page).row;
  int last_top = std::max(0, screen_rows() - picture.rows);
  picture.top = std::clamp(picture.top, std::max(0, cursor_row - picture.rows + 1),
                           std::min(cursor_row, last_top));
  set_screen_region();
  select_attribute(0x07);
  std::string blank = host::blank_terminal();
  terminal_write(blank);
  if (is_text_mode(bios_get_video_mode().mode)) {
    int last = std::min(screen_rows(), picture.top + picture.rows) - 1;
    for (int row = picture.top; row <= last; ++row) {
      if (blank.empty())
        draw_cells(row, 0, screen_columns());
      else
        draw_onto_blank_line(row);
    }
  }
  show_cursor();
}

// Moving the view down the screen is the whole terminal scrolling up, which
// keeps what another program wrote among the program's rows.
void move_view(int top) {
  int by = top - picture.top;
  picture.top = top;
  if (by < 0 || by >= picture.rows || !can_scroll(0, picture.rows - 1)) {
    draw_all();
    return;
  }
  scroll_terminal(0, picture.rows - 1, by);
  for (int line = picture.rows - by; line < picture.rows; ++line)
    draw_onto_blank_line(picture.top + line);
}

void follow_cursor() {
  if (picture.rows >= screen_rows()) return;
  int row = bios_read_cursor(bios_get_video_mode().page).row;
  int top = picture.top;
  if (row < top) top = row;
  if (row >= top + picture.rows) top = row - picture.rows + 1;
  top = std::clamp(top, 0, screen_rows() - picture.rows);
  if (top != picture.top) move_view(top);
}

// Plain text goes out in the order it is written: a later row begins a new
// line, blanks at the end of a row are left out.
void plain_cells(int row, int column, int count) {
  int end = column + count;
  while (end > column && character_at(row, end - 1) == ' ') --end;
  if (end <= column) return;
  if (row < plain.row || (row == plain.row && column < plain.column)) {
    terminal_write("\r\n");
    plain = PlainPosition{row, 0};
  }
  for (; plain.row < row; ++plain.row) {
    terminal_write("\r\n");
    plain.column = 0;
  }
  terminal_write(std::string(static_cast<size_t>(column - plain.column), ' '));
  for (int c = column; c < end; ++c) terminal_write(host::code_page_glyph(character_at(row, c)));
  plain.column = end;
}

// A shown cursor is where the next text of another program, or of the shell,
// will stand: the plain text catches up with it.
void plain_cursor() {
  CursorState cursor = bios_read_cursor(bios_get_video_mode().page);
  if ((cursor.shape & 0x2000) != 0) return;
  for (; plain.row < cursor.row; ++plain.row) {
    terminal_write("\r\n");
    plain.column = 0;
  }
  if (plain.row == cursor.row && plain.column < cursor.column) {
    terminal_write(std::string(static_cast<size_t>(cursor.column - plain.column), ' '));
    plain.column = cursor.column;
  }
}

bool drawing() { return host::terminal_in_use() && host::can_address_cursor(); }
bool plain_text() { return host::terminal_in_use() && !host::can_address_cursor(); }

// Every drawing first catches up with a stop or a resize.
bool picture_ready() {
  if (!drawing()) return false;
  if (picture.rows == 0) {
    host::TerminalSize size = host::terminal_size();
    picture.rows = size.rows;
    picture.columns = size.columns;
  }
  if (host::take_redraw_request()) draw_all();
  return true;
}

}  // namespace

void display_cells(uint8_t row, uint8_t column, uint16_t count) {
  if (plain_text()) {
    plain_cells(row, column, count);
  } else if (picture_ready()) {
    draw_cells(row, column, count);
  } else {
    return;
  }
  host::flush_terminal();
}

void display_scroll_up(uint8_t lines, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right) {
  if (plain_text()) {
    if (left == 0 && plain.row >= top && plain.row <= bottom) plain.row -= lines;
    return;
  }
  if (!picture_ready()) return;
  int width = right - left + 1;
  int first = std::max(top - picture.top, 0);
  int last = std::min(bottom - picture.top, picture.rows - 1);
  if (first > last) return;
  bool full_width = left == 0 && right + 1 >= screen_columns();
  if (!full_width || lines > last - first || !can_scroll(first, last)) {
    for (int line = first; line <= last; ++line) draw_cells(picture.top + line, left, width);
    return;
  }
  // Scrolling the terminal's own region keeps the rows outside it in place,
  // and moves what another program wrote along with the program's text.
  scroll_terminal(first, last, lines);
  for (int line = last - lines + 1; line <= last; ++line) draw_onto_blank_line(picture.top + line);
}

void display_cursor() {
  if (plain_text()) {
    plain_cursor();
  } else if (picture_ready()) {
    follow_cursor();
    show_cursor();
  } else {
    return;
  }
  host::flush_terminal();
}

void display_reset() {
  if (plain_text()) return;
  if (!picture_ready()) return;
  picture.top = 0;
  draw_all();
  host::flush_terminal();
}

namespace host {

void refresh_screen_view() {
  if (!picture_ready()) return;
  host::flush_terminal();
}

void take_cursor_from_terminal() {
  // The other program's lines are the terminal's own: a resize meanwhile
  // needs no drawing over them.
  (void)take_redraw_request();
  if (!drawing()) return;
  auto position = query_cursor_position();
  TerminalSize size = terminal_size();
  picture.rows = size.rows;
  picture.columns = size.columns;
  picture.top = std::clamp(picture.top, 0, std::max(0, screen_rows() - picture.rows));
  picture.region_top = picture.region_bottom = -1;
  picture.attribute = -1;
  picture.cursor_shown = -1;
  if (!position) return;
  VideoMode mode = bios_get_video_mode();
  int row = std::clamp(position->row + picture.top, 0, screen_rows() - 1);
  int column = std::clamp(position->column, 0, mode.columns - 1);
  bios_set_cursor_position(mode.page, static_cast<uint8_t>(row), static_cast<uint8_t>(column));
}

}  // namespace host

}  // namespace platform
