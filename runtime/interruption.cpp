#include "runtime/interruption.h"

#include "platform/api/dos_keyboard.h"
#include "runtime/direct_output.h"
#include "runtime/message_table.h"
#include "runtime/termination.h"

namespace runtime {

void interrupt_run() {
  platform::dos_flush_keyboard();
  write_direct(message_text(report::interruption));
  terminate_run(report::interruption);
}

}  // namespace runtime
