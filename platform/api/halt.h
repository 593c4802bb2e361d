#pragma once

// HLT: the processor waits for the next interrupt, a key event or a tick of
// the timer, whichever comes first.
namespace platform {

// The PC's timer ticks about every 55 ms; a wait never sleeps longer.
inline constexpr int timer_tick_ms = 55;

void wait_for_interrupt();

}  // namespace platform
