#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/pc/keyboard_bios.h"
#include "platform/sim/sim_machine.h"
#include "runtime/report_code.h"
#include "tests/support/temp_directory.h"

// Runs the program's code on the simulated machine: boot, the real start-up,
// the statements of a test, and the program's normal end after them.
namespace test_support {

// Called by a test's statements with a name, to note that they ran.
using Reached = std::function<void(std::string)>;

struct SimRun {
  int exit_status = -1;
  std::string output;                // standard output, while it is not the console
  std::vector<std::string> reached;  // the statements that ran

  // The numbered error whose report the run printed, 0 for none.
  runtime::ReportCode error_shown() const;
};

// Boots the machine, lets at_boot script it or note how it was booted, then
// runs start-up, the body and the normal end.
SimRun run_program(
    const platform::sim::SimulatedMachine& machine, const std::function<void(const Reached&)>& body,
    const std::function<void()>& at_boot = [] {});

// The same in a directory of the run's own, with standard output to a file.
SimRun run_in(const TempDirectory& directory, const std::function<void()>& body);

// Keys of the simulated keyboard.
using platform::sim::Key;
inline constexpr uint8_t ctrl = platform::shift_bits::ctrl;
inline constexpr uint8_t alt = platform::shift_bits::alt;
inline const Key ctrl_break{platform::scan::scroll_lock, ctrl};
inline const Key pause_key{platform::scan::num_lock, ctrl};
inline const Key ctrl_print_screen{platform::scan::print_screen, ctrl};
inline const Key letter_a{0x1E, 0, 'a'};

}  // namespace test_support
