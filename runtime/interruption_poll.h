#pragma once

namespace runtime {

// Called at the start of every statement: takes what the keyboard has asked
// for since the last poll.
void interruption_poll();

}  // namespace runtime
