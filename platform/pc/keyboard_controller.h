#pragma once

#include <cstdint>

// The keyboard controller: every key event (make or release code) is
// latched in port 60h and raised as INT 09h, one at a time and only while
// interrupts are enabled.
namespace platform {

inline constexpr uint8_t keyboard_interrupt = 0x09;

// What became of one key event: acknowledged to the keyboard and ended with
// an end-of-interrupt (swallowed), or taken by the system's handler.
struct KeyEventOutcome {
  bool acknowledged = false;
  bool end_of_interrupt = false;
  bool reached_system = false;
};

// Delivers one scan code. `typed` is the character the key types, for the
// system's handler to put into the type-ahead buffer; 0 for none.
KeyEventOutcome keyboard_event(uint8_t scan, uint8_t typed = 0);

// Counts the events delivered, so a waiting processor can tell one came.
uint64_t keyboard_events_delivered();

// Blocks until an event after the given count has been delivered or the
// time-out has passed; false on time-out.
bool wait_for_keyboard_event(uint64_t after, int timeout_ms);

// The event being delivered, as port 60h and the system's handler see it.
uint8_t latched_scan_code();
uint8_t latched_character();

// What the ports and the system's handler did with the event.
void note_keyboard_acknowledged();
void note_end_of_interrupt();
void note_event_reached_system();

}  // namespace platform
