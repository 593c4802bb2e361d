// DOS 0Ch and 07h, HLT and INT 2Ah on the host: keys come from the reader.
#include "platform/api/dos_keyboard.h"

#include "platform/api/halt.h"
#include "platform/api/network.h"
#include "platform/host/handle_table.h"
#include "platform/host/keyboard_reader.h"
#include "platform/host/screen_view.h"
#include "platform/pc/keyboard_bios.h"
#include "platform/pc/keyboard_controller.h"

namespace platform {

void dos_flush_keyboard() { type_ahead_flush(); }

// A signal to end, or a terminal that is gone, ends the wait: no key would
// ever come.
uint8_t dos_flush_and_read_key() {
  host::write_out_everything();
  type_ahead_flush();
  for (;;) {
    uint16_t key = 0;
    host::press_break_for_signal();
    if (type_ahead_take(&key)) return static_cast<uint8_t>(key);
    if (host::termination_signal_received() || !host::keyboard_can_deliver()) return 0;
    type_ahead_wait(timer_tick_ms);
    host::refresh_screen_view();
  }
}

// A stop or a resize during a wait is drawn at the next tick.
void wait_for_interrupt() {
  host::press_break_for_signal();
  host::write_out_everything();
  wait_for_keyboard_event(keyboard_events_delivered(), timer_tick_ms);
  host::refresh_screen_view();
}

// The host has no network of the old kind.
uint8_t network_installation_check() { return 0; }

}  // namespace platform
