#pragma once

#include <cstdint>

// Standard output that is a file or a pipe gets the run's text one byte per
// DOS write. Those bytes wait here and go out together, before anything else
// can write or read: any other DOS file call, a program run, a key wait and
// the end of the process.
namespace platform::host {

// Takes the bytes for the descriptor, to be written after the ones held.
void hold_output(int fd, const uint8_t* bytes, uint16_t count);

// Writes the held bytes out, after what other handles of the same file
// hold from the calls before them. A refused or short write is let go, as an
// unheld one was.
void write_out_held_output();

}  // namespace platform::host
