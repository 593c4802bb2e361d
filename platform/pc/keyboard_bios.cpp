/*
 * Turns key events into shift-state bits and type-ahead keys. INT 09h reaches
 * system_keyboard_handler while the vector leads to the system's handler; it reads the scan code
 * from the port, then updates the shift byte in real-mode memory or queues a key. The mutex guards
 * the queue, and a condition variable wakes whoever waits for a key.
 */
#include "platform/pc/keyboard_bios.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/pc/interrupt_handlers.h"
#include "platform/pc/keyboard_controller.h"
#include "platform/pc/ports.h"

namespace platform {

namespace {

constexpr size_t type_ahead_capacity = 15;

std::mutex buffer_mutex;
std::condition_variable key_arrived;
std::deque<uint16_t> buffer;

void toggle(uint8_t bit) { set_bios_shift_state(bios_shift_state() ^ bit); }

void hold(uint8_t bit, bool held) {
  uint8_t state = bios_shift_state();
  set_bios_shift_state(held ? (state | bit) : (state & ~bit));
}

// The system's INT 09h: shift keys and locks change the shift state, other
// make codes become keys in the buffer. Ctrl+Break leaves a key of zero
// behind; the system's own pause is not carried out.
void system_keyboard_handler() {
  note_event_reached_system();
  uint8_t code = port_in(keyboard_data_port);
  // Nothing is remembered from a prefix, so the code after it is handled as if it stood alone:
  // E0h, then 1Dh, acts as Ctrl.
  if (code != scan::extended_prefix && code != scan::pause_prefix) {
    bool release = code & scan::release_bit;
    auto key = static_cast<uint8_t>(code & ~scan::release_bit);
    bool ctrl_held = bios_shift_state() & shift_bits::ctrl;
    switch (key) {
      case scan::ctrl: hold(shift_bits::ctrl, !release); break;
      case scan::alt: hold(shift_bits::alt, !release); break;
      case scan::left_shift: hold(shift_bits::left_shift, !release); break;
      case scan::right_shift: hold(shift_bits::right_shift, !release); break;
      case scan::caps_lock:
        if (!release) toggle(shift_bits::caps_lock);
        break;
      case scan::num_lock:
        if (!release && !ctrl_held) toggle(shift_bits::num_lock);
        break;
      case scan::scroll_lock:
        if (release) break;
        if (!ctrl_held) {
          toggle(shift_bits::scroll_lock);
        } else {
          // The flush comes first, so the zero key is next in line and finds room even if the
          // buffer was full.
          type_ahead_flush();
          type_ahead_put(0x0000);
        }
        break;
      default:
        if (release) break;
        if (key == scan::insert) toggle(shift_bits::insert);
        // Scan code 1Eh with the character 61h is queued as 1E61h.
        type_ahead_put(static_cast<uint16_t>(key << 8 | latched_character()));
        break;
    }
  }
  // Prefixes, releases and ignored keys come through here too.
  port_out(interrupt_controller_port, end_of_interrupt);
}

}  // namespace

uint8_t bios_shift_state() { return *memory_at(shift_state_address); }
void set_bios_shift_state(uint8_t state) { *memory_at(shift_state_address) = state; }

void type_ahead_put(uint16_t key) {
  {
    std::lock_guard<std::mutex> lock(buffer_mutex);
    if (buffer.size() >= type_ahead_capacity) return;
    buffer.push_back(key);
  }
  key_arrived.notify_all();
}

// Does not wait for a key: an empty buffer gives false and leaves `*key` unchanged.
bool type_ahead_take(uint16_t* key) {
  std::lock_guard<std::mutex> lock(buffer_mutex);
  if (buffer.empty()) return false;
  *key = buffer.front();
  buffer.pop_front();
  return true;
}

void type_ahead_flush() {
  std::lock_guard<std::mutex> lock(buffer_mutex);
  buffer.clear();
}

bool type_ahead_wait(int timeout_ms) {
  std::unique_lock<std::mutex> lock(buffer_mutex);
  // The condition covers keys already waiting and spurious wake-ups. The key stays in the buffer,
  // so another thread may still take it first.
  return key_arrived.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                              [] { return !buffer.empty(); });
}

void reset_keyboard() {
  // Must come after reset_interrupt_handlers(), which clears the table this writes to.
  set_system_handler(keyboard_interrupt, system_keyboard_handler);
  type_ahead_flush();
  set_bios_shift_state(0);
}

}  // namespace platform
