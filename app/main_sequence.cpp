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

namespace {

// The version line names the system the program was built for.
#ifdef _WIN32
constexpr const char* version_line = "Windows, Version 1.2 vom 14.06.2006";
#else
constexpr const char* version_line = "Linux, Version 1.2 vom 14.06.2006";
#endif

}  // namespace

void run_main_sequence() {
  interruption_poll();
  runtime::screen_clear();
  interruption_poll();
  write_text("VELTMORA - Rename Liste erzeugen.", Ending::line_end);
  interruption_poll();
  write_text(version_line, Ending::line_end);
  interruption_poll();
  write_text("Siehe auch https://veltmora.example.org/", Ending::line_end);
  interruption_poll();
  write_text("", Ending::line_end);
  RunVariables variables;
  run_listing_step(variables);
  run_generation_stage(variables);

  interruption_poll();
  write_text("Dateien:", Ending::none);
  runtime::write_number(variables.file_count, Ending::line_end);
  interruption_poll();
  write_text("Ausgaben stehen in der Datei VELTMORA.AUS und VELTMORA.AUT", Ending::line_end);
  interruption_poll();
  runtime::close_all();
  interruption_poll();
  runtime::terminate_run(runtime::report::normal_end);
}

}  // namespace app
