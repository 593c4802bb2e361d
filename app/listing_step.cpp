#include "app/listing_step.h"

#include "runtime/command_tail.h"
#include "runtime/interruption_poll.h"
#include "runtime/run_command_line.h"
#include "runtime/text.h"

namespace app {

void run_listing_step(RunVariables& variables) {
  runtime::interruption_poll();
  variables.quote_text = runtime::make_one_character_text(34);
  runtime::interruption_poll();
  variables.command_tail = runtime::read_command_tail();
  runtime::interruption_poll();
  runtime::run_command_line(runtime::join_texts(
      runtime::join_texts("dir ", variables.command_tail.bytes()), " /b /o:n >veltmora.out"));
}

}  // namespace app
