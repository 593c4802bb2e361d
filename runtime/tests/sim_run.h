#pragma once

#include <functional>
#include <string>

#include "platform/sim/sim_machine.h"
#include "runtime/message_table.h"
#include "runtime/report_code.h"
#include "runtime/start_up.h"
#include "runtime/termination.h"
#include "tests/support/temp_directory.h"

// A run of the program's code on the simulated machine, in a directory of
// its own, with standard output going to a file so that a failure report
// can be read back.
namespace runtime::testing {

struct SimRun {
  int exit_status = -1;
  std::string output;

  // The numbered error whose report the run printed, 0 for none.
  ReportCode error_shown() const {
    for (ReportCode code = 1; code <= 255; ++code) {
      std::string line = "\r\n" + std::string(message_text(numbered_error_key_base + code)) +
                         std::string(message_text(message_key::in));
      if (output.compare(0, line.size(), line) == 0) return code;
    }
    return 0;
  }
};

inline SimRun run_in(const test_support::TempDirectory& directory,
                     const std::function<void()>& body) {
  platform::sim::SimulatedMachine machine;
  machine.standard_output_device = platform::sim::disk_file;
  machine.current_directory = directory.path();
  platform::sim::boot(machine);
  SimRun run;
  run.exit_status = platform::sim::run_to_end([&] {
    start_up();
    body();
    terminate_run(report::normal_end);
  });
  run.output = platform::sim::standard_output();
  return run;
}

}  // namespace runtime::testing
