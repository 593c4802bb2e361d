#include "app/main_sequence.h"

#include "app/listing_step.h"
#include "runtime/console.h"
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
  write_text("Linux-Ausgabe, Version 1.2 vom 14.06.2006", Ending::line_end);
  interruption_poll();
  write_text("Siehe auch https://veltmora.example.org/", Ending::line_end);
  interruption_poll();
  write_text("", Ending::line_end);
  run_listing_step();

  float file_count = 0.0f;

  interruption_poll();
  write_text("Dateien:", Ending::none);
  runtime::write_number(file_count, Ending::line_end);
  interruption_poll();
  write_text("Ausgaben stehen in der Datei VELTMORA.AUS und VELTMORA.AUT", Ending::line_end);
  interruption_poll();
  interruption_poll();
  runtime::terminate_run(runtime::report::normal_end);
}

}  // namespace app
