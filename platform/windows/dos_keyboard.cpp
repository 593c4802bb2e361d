// DOS 0Ch and 07h, HLT and INT 2Ah on Windows: keys come from the reader.
#include "platform/api/dos_keyboard.h"

#include "platform/api/halt.h"
#include "platform/api/network.h"
#include "platform/pc/keyboard_bios.h"
#include "platform/pc/keyboard_controller.h"
#include "platform/windows/keyboard_reader.h"

namespace platform {

void dos_flush_keyboard() { type_ahead_flush(); }

// A control event to end, or a console that is gone, ends the wait: no key would
// ever come.
uint8_t dos_flush_and_read_key() {
  type_ahead_flush();
  for (;;) {
    uint16_t key = 0;
    if (type_ahead_take(&key)) return static_cast<uint8_t>(key);
    if (windows::termination_requested() || !windows::keyboard_can_deliver()) return 0;
    type_ahead_wait(timer_tick_ms);
  }
}

void wait_for_interrupt() { wait_for_keyboard_event(keyboard_events_delivered(), timer_tick_ms); }

// Windows has no network of the old kind.
uint8_t network_installation_check() { return 0; }

}  // namespace platform
