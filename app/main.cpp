#include <new>

#include "app/main_sequence.h"
#include "platform/api/machine_start.h"
#include "runtime/raise_error.h"
#include "runtime/report_code.h"
#include "runtime/start_up.h"

int main(int argc, char** argv) {
  platform::start_machine(argc, argv);
  runtime::start_up();
  try {
    app::run_main_sequence();
  } catch (const std::bad_alloc&) {
    // Linux refused memory the run asked for: the run's own report of it.
    runtime::raise_error(runtime::error::out_of_memory);
  }
}
