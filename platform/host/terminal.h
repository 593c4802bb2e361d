#pragma once

#include <optional>
#include <string_view>

// The controlling terminal, when the process has one: the picture of the
// screen and the keyboard. The run uses it only while standard output is the
// terminal and the run is in its foreground; then its modes are saved, and
// given back on every end and at every stop, crashes and fatal signals
// included.
namespace platform::host {

struct TerminalSize {
  int rows = 25;
  int columns = 80;
};

struct TerminalPosition {
  int row = 0;  // 0-based
  int column = 0;
};

// Opens /dev/tty and takes it when standard output is it and the run is in
// its foreground; false when there is no terminal at all.
bool attach_terminal();
// Standard output is the terminal: the run draws on it and reads its keys
// whenever it is in the foreground.
bool terminal_is_output();
bool is_controlling_terminal(int fd);

// The descriptor of /dev/tty, or -1.
int terminal_descriptor();
// The process group is the terminal's foreground: it may read and set modes.
bool in_foreground();
// The run draws on the terminal and reads its keys.
bool terminal_in_use();

// Raw input for the keyboard: no echo, no line editing, no signals from
// keys, no flow control, carriage return kept. Output is left as it was.
void enter_raw_mode();
// The modes found at start.
void leave_raw_mode();
// The terminal's suspend key (Ctrl+Z) as found at start; -1 when it has none.
int suspend_character();

TerminalSize terminal_size();
// Asks the terminal where its cursor stands (cursor position report); none
// where the terminal cannot tell.
std::optional<TerminalPosition> query_cursor_position();

// Queues bytes for the terminal; flush_terminal writes them out.
void terminal_write(std::string_view bytes);
void flush_terminal();

// Where the cursor is to stand when the terminal is given back.
void remember_cursor(TerminalPosition position);

// Gives the terminal back as it was found: modes, scroll region, attributes,
// cursor shown at the remembered place. Safe to call more than once.
void restore_terminal();

// Job control, from the keyboard reader's thread: the terminal given back
// before a stop, and taken again (raw mode, drawn anew) whenever the run
// continues in the foreground.
void give_terminal_back();
void take_terminal_again();
// The terminal was taken again or changed its size: the screen must be drawn
// again. Cleared by asking.
bool take_redraw_request();
void request_redraw();

}  // namespace platform::host
