#pragma once

// The Windows machine's keyboard: the console's key events read on a
// thread of their own and delivered through vector 09h as PC key events,
// and the console's control events (Ctrl+C, Ctrl+Break, the console's close)
// turned into Ctrl+Break.
namespace platform::windows {

// Starts the reader when standard input is the console; the control
// events are taken in any case.
void start_keyboard_reader();

// For the time another program uses the console: the reader stops reading,
// the console's input mode is the one found at start, and the control
// events are the other program's.
void suspend_keyboard();
// The reader reading and the control events taken again.
void resume_keyboard();

// The console's input mode found at start, on every end.
void restore_keyboard();

// A control event asked the run to end.
bool termination_requested();
// Keys can still come from the console.
bool keyboard_can_deliver();

}  // namespace platform::windows
