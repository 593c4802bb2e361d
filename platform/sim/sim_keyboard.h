#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/keyboard_controller.h"

// The simulated machine's keyboard: key events scripted by the test, with
// the shift state in force at each, delivered through vector 09h at chosen
// moments, and a record of what became of them and of the program's reads.
namespace platform::sim {

struct Key {
  uint8_t scan_code = 0;
  uint8_t shift_state = 0;  // the BIOS shift state byte at the event
  uint8_t character = 0;    // what the key types, for the type-ahead buffer
};

// The program was held by a pause with nothing left in the script.
struct MachineStalled {};

// Keys pressed now, as during the statement in progress.
std::vector<KeyEventOutcome> press(const std::vector<Key>& keys);

// Keys pressed while the program waits for the keyboard (held by a pause,
// or waiting for a key); every wait takes the next batch, in order.
void press_when_waiting(const std::vector<Key>& keys);

// Keys pressed as soon as a write to the screen makes the text appear on it,
// as a user presses them on seeing it.
void press_when_screen_shows(const std::string& text, const std::vector<Key>& keys);

struct KeyboardRecord {
  int flushes = 0;                        // DOS 0Ch, with or without an input function
  int key_reads = 0;                      // keys read by DOS 07h
  int unscripted_key_reads = 0;           // of them, answered with Enter as nothing was scripted
  int waits = 0;                          // batches delivered to a waiting program
  std::vector<KeyEventOutcome> outcomes;  // every event delivered, in order
};
const KeyboardRecord& keyboard_record();

// Batches the script still holds for waits.
int batches_left();

// Part of booting the simulated machine.
void reset_sim_keyboard(uint8_t network_answer);
// The screen memory was written; the script looks at it.
void screen_written();

}  // namespace platform::sim
