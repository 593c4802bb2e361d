/*
 * Delivers key events one at a time and counts them. keyboard_event() latches the scan code and
 * character, runs the INT 09h handler on the calling thread with interrupts off, and returns what
 * the note functions recorded meanwhile. The count has its own mutex, so a thread waiting for an
 * event does not keep interrupts off.
 */
#include "platform/pc/keyboard_controller.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/pc/interrupt_flag.h"
#include "platform/pc/interrupt_handlers.h"

namespace platform {

namespace {

// Written only while interrupts are off, by the one event being delivered.
std::atomic<uint8_t> scan_code{0};
std::atomic<uint8_t> character{0};
KeyEventOutcome outcome;

std::mutex count_mutex;
std::condition_variable count_changed;
uint64_t delivered = 0;

}  // namespace

KeyEventOutcome keyboard_event(uint8_t scan, uint8_t typed) {
  KeyEventOutcome result;
  {
    InterruptsOff off;
    scan_code.store(scan);
    character.store(typed);
    outcome = KeyEventOutcome{};
    raise_interrupt(keyboard_interrupt);
    // Copied while interrupts are still off, because the next event clears the shared record.
    result = outcome;
  }
  {
    std::lock_guard<std::mutex> lock(count_mutex);
    ++delivered;
  }
  count_changed.notify_all();
  return result;
}

uint64_t keyboard_events_delivered() {
  std::lock_guard<std::mutex> lock(count_mutex);
  return delivered;
}

bool wait_for_keyboard_event(uint64_t after, int timeout_ms) {
  std::unique_lock<std::mutex> lock(count_mutex);
  // Comparing with a count read earlier means an event that came before the wait began is not
  // missed.
  return count_changed.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                [&] { return delivered > after; });
}

uint8_t latched_scan_code() { return scan_code.load(); }
uint8_t latched_character() { return character.load(); }

void note_keyboard_acknowledged() { outcome.acknowledged = true; }
void note_end_of_interrupt() { outcome.end_of_interrupt = true; }
void note_event_reached_system() { outcome.reached_system = true; }

}  // namespace platform
