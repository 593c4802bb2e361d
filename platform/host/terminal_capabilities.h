#pragma once

#include <string>

// What the terminal's terminfo entry (TERM) says it can do, as the byte
// sequences that do it. A terminal without cursor addressing (TERM=dumb,
// unset, or without an entry) gets plain text.
namespace platform::host {

// Reads the entry for TERM; the terminal is the open descriptor fd.
void load_terminal_capabilities(int fd);

// The terminal can move its cursor: the screen is drawn. Otherwise the
// text goes out plainly, in order.
bool can_address_cursor();

// Every sequence is empty where the entry lacks the capability.
std::string cursor_to(int row, int column);  // 0-based
std::string scroll_region(int top, int bottom);
// Scrolls the region up by count lines; the cursor must stand on its bottom row.
std::string scroll_up_lines(int count);
std::string cursor_shown(bool shown);
std::string attributes_reset();
// Colours in the terminal's numbering (0 black, 1 red, 2 green, 4 blue).
std::string colours(int foreground, int background, bool bright, bool blink);
std::string blank_terminal();
std::string clear_to_line_end();
// The request for a cursor position report.
std::string cursor_report_request();

bool has_scroll_region();
// Writing the last cell of the last row scrolls the whole terminal.
bool last_cell_scrolls();

}  // namespace platform::host
