#include "app/main_sequence.h"

#include "app/generation_stage.h"
#include "app/listing_step.h"
#include "app/run_variables.h"
#include "runtime/console.h"
#include "runtime/file_layer.h"
#include "runtime/interruption_poll.h"
#include "runtime/termination.h"

namespace app {

using runtime::Ending;
using runtime::interruption_poll;
using runtime::write_text;

void run_main_sequence() {
  interruption_poll();
  runtime::screen_clear();
  interruption_poll();
  write_text("VELTMORA - Rename Liste erzeugen.", Ending::line_end);
  interruption_poll();
  write_text("Linux, Version 1.2 vom 14.06.2006", Ending::line_end);
  interruption_poll();
  write_text("Siehe auch https://veltmora.example.org/", Ending::line_end);
  interruption_poll();
  write_text("", Ending::line_end);
  run_listing_step();

  runtime::Text name_line;
  float file_count = 0.0f;
  run_generation_stage(run_variables().quote_text.bytes(), name_line, file_count);

  interruption_poll();
  write_text("Dateien:", Ending::none);
  runtime::write_number(file_count, Ending::line_end);
  interruption_poll();
  write_text("Ausgaben stehen in der Datei VELTMORA.AUS und VELTMORA.AUT", Ending::line_end);
  interruption_poll();
  runtime::close_all();
  interruption_poll();
  runtime::terminate_run(runtime::report::normal_end);
}

}  // namespace app
