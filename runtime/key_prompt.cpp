#include "runtime/key_prompt.h"

#include "platform/api/dos_keyboard.h"
#include "runtime/direct_output.h"
#include "runtime/message_table.h"

namespace runtime {

namespace {

constexpr int delay_rounds = 200;
constexpr int counts_per_round = 1000;

// A key already on its way when the report appears must not end the prompt
// unread; the buffer is emptied only after this delay.
void busy_delay() {
  volatile int counter = 0;
  (void)counter;
  for (int round = 0; round < delay_rounds; ++round)
    for (int count = 0; count < counts_per_round; ++count) counter = count;
}

}  // namespace

void key_prompt() {
  write_direct("\r\n");
  write_direct(message_text(message_key::press_any_key));
  busy_delay();
  platform::dos_flush_and_read_key();
  write_direct("\r\n");
}

}  // namespace runtime
