#pragma once

#include <optional>
#include <string_view>

// The controlling terminal, when the process has one: the picture of the
// screen and the keyboard. Its modes are saved when attached and
// given back on every end, crashes included.
namespace platform::host {

struct TerminalSize {
  int rows = 25;
  int columns = 80;
};

struct TerminalPosition {
  int row = 0;  // 0-based
  int column = 0;
};

// Opens /dev/tty and saves its modes; false when there is no terminal.
bool attach_terminal();
bool has_terminal();
bool is_controlling_terminal(int fd);

// The descriptor of /dev/tty, or -1.
int terminal_descriptor();
// The process group is the terminal's foreground: it may read and set modes.
bool in_foreground();

// Raw input for the keyboard: no echo, no line editing, no signals from
// keys, no flow control, carriage return kept. Output is left as it was.
void enter_raw_mode();
// The modes found at start.
void leave_raw_mode();

TerminalSize terminal_size();
// Asks the terminal where its cursor stands (cursor position report).
std::optional<TerminalPosition> query_cursor_position();

// Queues bytes for the terminal; flush_terminal writes them out.
void terminal_write(std::string_view bytes);
void flush_terminal();

// Where the cursor is to stand when the terminal is given back.
void remember_cursor(TerminalPosition position);

// Gives the terminal back as it was found: modes, scroll region, attributes,
// cursor shown at the remembered place. Safe to call more than once.
void restore_terminal();

}  // namespace platform::host
