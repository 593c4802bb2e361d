#include "runtime/keyboard_hook.h"

#include "platform/pc/interrupt_flag.h"
#include "platform/pc/interrupt_handlers.h"
#include "platform/pc/interrupt_vectors.h"
#include "platform/pc/keyboard_bios.h"
#include "platform/pc/ports.h"

namespace runtime {

namespace {

using namespace platform;

constexpr uint8_t keyboard_vector = 0x09;
constexpr uint8_t system_keyboard_vector = 0xEF;

std::atomic<bool> network{false};

void pass_on() { call_handler(dos_get_vector(system_keyboard_vector)); }

// Acknowledged to the keyboard and ended here: the system never sees the key.
void swallow() {
  uint8_t control = port_in(keyboard_control_port);
  port_out(keyboard_control_port, control | keyboard_acknowledge_bit);
  port_out(keyboard_control_port, control);
  port_out(interrupt_controller_port, end_of_interrupt);
}

void request(std::atomic<uint8_t>& flag) {
  flag.store(1);
  keyboard_requests.pending.store(1);
}

}  // namespace

void keyboard_hook() {
  KeyboardRequests& r = keyboard_requests;
  uint8_t code = port_in(keyboard_data_port);
  uint8_t shift = bios_shift_state();
  bool paused = r.hook_paused.load() != 0;
  bool ctrl = shift & shift_bits::ctrl;
  bool alt = shift & shift_bits::alt;

  if (!paused && (code == scan::extended_prefix || code == scan::pause_prefix)) {
    pass_on();
    return;
  }
  // During a pause a release code counts as the make code of its key.
  uint8_t key = paused ? static_cast<uint8_t>(code & ~scan::release_bit) : code;

  if (ctrl && key == scan::print_screen) request(r.echo);

  if (ctrl && key == scan::num_lock) {
    if (!alt && !paused) request(r.pause);
    swallow();
    return;
  }
  if (ctrl && key == scan::scroll_lock) {
    if (alt) {
      if (network.load())
        pass_on();
      else
        swallow();
      return;
    }
    request(paused ? r.pause : r.break_request);
    swallow();
    return;
  }
  if (paused) {
    switch (key) {
      case scan::insert:
      case scan::caps_lock:
      case scan::num_lock:
      case scan::scroll_lock:
      case scan::alt: swallow(); return;
      case scan::ctrl:
      case scan::left_shift:
      case scan::right_shift: pass_on(); return;
      default:
        request(r.pause);
        swallow();
        return;
    }
  }
  pass_on();
}

void install_keyboard_hook() {
  InterruptsOff off;
  dos_set_vector(keyboard_vector, program_handler_address(keyboard_hook));
}

void reset_keyboard_hook(bool network_installed) {
  InterruptsOff off;
  KeyboardRequests& r = keyboard_requests;
  r.pending.store(0);
  r.echo.store(0);
  r.pause.store(0);
  r.break_request.store(0);
  r.hook_paused.store(0);
  network.store(network_installed);
}

}  // namespace runtime
