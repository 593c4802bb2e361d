#pragma once

#include <cstdint>

// What the video services tell the picture after they changed the screen in
// memory. The host machine draws the change on the terminal; the simulated
// machine has no picture beyond the memory.
namespace platform {

// Cells of one row changed; redraw them from the screen memory.
void display_cells(uint8_t row, uint8_t column, uint16_t count);
// The window's rows moved up by lines rows and the freed rows were blanked.
void display_scroll_up(uint8_t lines, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right);
// The cursor moved or changed its shape.
void display_cursor();
// The mode was set: the whole screen is new.
void display_reset();

}  // namespace platform
