/*
 * Answers the program's port reads and writes for the keyboard and the interrupt controller,
 * passing acknowledgements on to the keyboard controller's record of the current event. Other
 * ports read as FFh and ignore writes.
 */
#include "platform/pc/ports.h"

#include <atomic>

#include "platform/pc/keyboard_controller.h"

namespace platform {

namespace {
std::atomic<uint8_t> keyboard_control{0};
}  // namespace

uint8_t port_in(uint16_t port) {
  switch (port) {
    case keyboard_data_port: return latched_scan_code();
    case keyboard_control_port: return keyboard_control.load();
    default: return 0xFF;
  }
}

void port_out(uint16_t port, uint8_t value) {
  switch (port) {
    case keyboard_control_port: {
      // The exchange yields the previous value: writing 80h and then 00h acknowledges once.
      uint8_t before = keyboard_control.exchange(value);
      // The key is acknowledged when bit 7 goes back down after being raised.
      if ((before & keyboard_acknowledge_bit) && !(value & keyboard_acknowledge_bit))
        note_keyboard_acknowledged();
      break;
    }
    case interrupt_controller_port:
      if (value == end_of_interrupt) note_end_of_interrupt();
      break;
    default: break;
  }
}

}  // namespace platform
