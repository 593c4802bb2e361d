#include "tests/support/sim_run.h"

#include "runtime/message_table.h"
#include "runtime/start_up.h"
#include "runtime/termination.h"

namespace test_support {

runtime::ReportCode SimRun::error_shown() const {
  for (runtime::ReportCode code = 1; code <= 255; ++code) {
    std::string line = "\r\n" +
                       std::string(runtime::message_text(runtime::numbered_error_key_base + code)) +
                       std::string(runtime::message_text(runtime::message_key::in));
    if (output.compare(0, line.size(), line) == 0) return code;
  }
  return 0;
}

SimRun run_program(const platform::sim::SimulatedMachine& machine,
                   const std::function<void(const Reached&)>& body,
                   const std::function<void()>& at_boot) {
  platform::sim::boot(machine);
  at_boot();
  SimRun run;
  run.exit_status = platform::sim::run_to_end([&] {
    runtime::start_up();
    body([&](std::string name) { run.reached.push_back(std::move(name)); });
    runtime::terminate_run(runtime::report::normal_end);
  });
  run.output = platform::sim::standard_output();
  return run;
}

SimRun run_in(const TempDirectory& directory, const std::function<void()>& body) {
  platform::sim::SimulatedMachine machine;
  machine.standard_output_device = platform::sim::disk_file;
  machine.current_directory = directory.path();
  return run_program(machine, [&](const Reached&) { body(); });
}

}  // namespace test_support
