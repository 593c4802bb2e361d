#pragma once

#include <string_view>

// The text console: the screen and its text window, or standard output when
// that is redirected, with the printer echo beside them.
namespace runtime {

enum class Ending { none, line_end };

struct OutputPosition {
  int row = 1;  // 1-based
  int column = 1;
};

// Decides the output route, reads the screen's state, hides the cursor and
// sets the printer echo off.
void console_start();

void screen_clear();
void write_text(std::string_view text, Ending ending);
void write_number(float value, Ending ending);
void line_end();

void switch_printer_echo();

OutputPosition output_position();
int text_window_last_row();

// Shows the cursor in its normal shape at the output position, for the
// time another program writes to the screen.
void show_cursor_at_output();

// Takes the output position from where the cursor now stands and hides the
// cursor again.
void take_output_position_from_cursor();

// Gives the cursor the shape it had at start, where it stands.
void restore_cursor_shape();

}  // namespace runtime
