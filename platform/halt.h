#pragma once

// HLT: the processor waits for the next interrupt, a key event or a tick of
// the timer, whichever comes first.
namespace platform {

void wait_for_interrupt();

}  // namespace platform
