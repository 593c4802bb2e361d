#include "runtime/interruption_poll.h"

#include "platform/api/halt.h"
#include "runtime/console.h"
#include "runtime/interruption.h"

namespace runtime {

namespace {

// Takes the waiting requests one at a time, always the first that is set of
// echo, pause and break; a break ends the taking at once.
void take_waiting_requests() {
  KeyboardRequests& r = keyboard_requests;
  for (;;) {
    if (r.echo.exchange(0)) {
      switch_printer_echo();
    } else if (r.pause.exchange(0)) {
      r.hook_paused.store(r.hook_paused.load() ^ 1);
      poll_state.paused = !poll_state.paused;
    } else if (r.break_request.exchange(0)) {
      poll_state.break_seen = true;
      poll_state.paused = false;
      return;
    } else {
      return;
    }
  }
}

}  // namespace

void take_keyboard_requests(uint8_t pending) {
  if (!poll_state.hook_installed) {
    install_keyboard_hook();
    poll_state.hook_installed = true;
  }
  for (;;) {
    if (pending) take_waiting_requests();
    if (poll_state.break_seen || !poll_state.paused) break;
    // Held by a pause: the processor sleeps until the keyboard says more.
    platform::wait_for_interrupt();
    pending = keyboard_requests.pending.exchange(0, std::memory_order_acq_rel);
  }
  if (poll_state.break_seen) {
    poll_state.break_seen = false;
    interrupt_run();
  }
}

void reset_interruption_poll() { poll_state = PollState{}; }

}  // namespace runtime
