#pragma once

// How the host's terminal shows the screen, beyond what the video services
// tell it (platform/display.h).
namespace platform::host {

// Draws the screen again where the terminal needs it: taken again after a
// stop, or resized. The run's waits call it at every tick.
void refresh_screen_view();

// Another program has written to the terminal: the BIOS cursor goes where the
// terminal's cursor stands, and the picture takes the terminal's size as it
// is now, without drawing over what that program wrote.
void take_cursor_from_terminal();

}  // namespace platform::host
