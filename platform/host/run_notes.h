#pragma once

#include <cstdint>
#include <string>

// Lines for standard error that wait for the end of the run, so that they
// stand below the screen that the run leaves and change nothing in it.
namespace platform::host {

// A line (UTF-8) written at every end of the run.
void add_run_note(std::string line);

// Writes the notes, in the locale's character set, once the terminal has
// been given back; the hints for a failed run's likely Linux cause come
// first when the run ends with the failure status.
void write_run_notes(uint8_t exit_status);

// A hint written only when the run ends with the failure status; the
// first one given is kept.
void note_failure_hint(std::string line);

// The directory's lock was refused: another run works there. This hint
// takes the place of any other.
void note_directory_in_use();

}  // namespace platform::host
