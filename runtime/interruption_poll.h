#pragma once

#include <cstdint>

#include "runtime/keyboard_hook.h"

namespace runtime {

// The poll's own state, kept by the run's one thread.
struct PollState {
  bool hook_installed = false;
  bool paused = false;
  bool break_seen = false;
};

inline PollState poll_state;

// What the poll does once something is waiting, or at the first poll.
void take_keyboard_requests(uint8_t pending);

// Called at the start of every statement: takes what the keyboard has asked
// for since the last poll. With nothing waiting it costs one load and two
// tests and calls nothing; a flag that is set is taken and cleared in one
// exchange, so a request the hook sets in between is never lost.
inline void interruption_poll() {
  if (keyboard_requests.pending.load(std::memory_order_acquire) != 0 || !poll_state.hook_installed)
      [[unlikely]]
    take_keyboard_requests(keyboard_requests.pending.exchange(0, std::memory_order_acq_rel));
}

// Start of a run: the hook is installed again by the first poll.
void reset_interruption_poll();

}  // namespace runtime
