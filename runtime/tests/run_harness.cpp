/*
 * Runs start-up, the program and the normal ending as one simulated run; names go into a result
 * outside the lambda, so those noted before an early end survive.
 */
#include "runtime/tests/run_harness.h"

#include "runtime/start_up.h"
#include "runtime/termination.h"

namespace runtime::testing_support {

ProgramRun run_program(
    const platform::sim::SimulatedMachine& machine,
    const std::function<void(const std::function<void(std::string)>&)>& program) {
  ProgramRun run;
  platform::sim::boot(machine);
  run.exit_status = platform::sim::run_to_end([&] {
    start_up();
    program([&](std::string name) { run.reached.push_back(std::move(name)); });
    terminate_run(report::normal_end);
  });
  return run;
}

}  // namespace runtime::testing_support
