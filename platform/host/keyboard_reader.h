#pragma once

// The host's keyboard: the terminal read raw on a thread of its own, its
// bytes turned into PC key events delivered through vector 09h, and SIGINT,
// SIGTERM and SIGHUP turned into Ctrl+Break. Without the terminal on
// standard output no thread is started.
namespace platform::host {

// The reader thread's name, as /proc and debuggers show it.
inline constexpr char keyboard_reader_thread_name[] = "veltmora-keys";

// Puts the terminal into raw mode for the run and starts the reader; the
// signals are taken even without a terminal. False when Linux has no room
// for the reader's thread; the terminal then keeps its modes.
bool start_keyboard_reader();

// Where no reader runs, the run's own thread presses Ctrl+Break for a
// termination signal at the host's calls it makes (reads, writes, waits):
// as soon as the program's hook is in vector 09h, and again at every tick
// until the run ends, as the reader would. One load when no signal came.
void press_break_for_signal();

// For the time another program uses the terminal: the reader stops reading,
// the terminal gets back the modes it had at start, and the terminal's
// interrupt and quit signals let pass, as they are the other program's (a
// program started meanwhile gets them with their default action).
// Ask the terminal anything (its cursor position) while suspended.
void suspend_keyboard();
// Raw mode again, the reader reading and the signals taken again.
void resume_keyboard();

// A termination signal (SIGINT, SIGTERM, SIGHUP) has come.
bool termination_signal_received();
// Keys can still come from the terminal.
bool keyboard_can_deliver();

}  // namespace platform::host
