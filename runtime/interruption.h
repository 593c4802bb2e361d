#pragma once

namespace runtime {

// A break taken by the poll: the type-ahead buffer emptied, "*Unterbrochen*"
// written where the cursor stands, and the run ended.
[[noreturn]] void interrupt_run();

}  // namespace runtime
