#pragma once

#include <windows.h>

#include <optional>

// The console the program runs in, when standard output is its screen
// buffer: the picture of the PC's screen, drawn through the console API at
// the top left of the console's window. What the run changes (code pages,
// the cursor, the input mode) is given back on every end.
namespace platform::windows {

struct ConsoleSize {
  int rows = 25;
  int columns = 80;
};

struct ConsolePosition {
  int row = 0;  // 0-based, from the window's top left
  int column = 0;
};

// Takes the console when standard output is one; false otherwise.
bool attach_console_screen();
bool has_console_screen();
HANDLE console_screen();

// The window's size, and where the screen's cell (0, 0) lies in the buffer.
ConsoleSize console_size();
COORD console_origin();

// Where the console's cursor stands now, from the window's top left.
std::optional<ConsolePosition> console_cursor();
// Reads the window again: another program may have scrolled it.
void refresh_console_window();

// Gives the console back as it was found. Safe to call more than once.
void restore_console();

}  // namespace platform::windows
