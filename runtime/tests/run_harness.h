#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/keyboard_bios.h"
#include "platform/sim/sim_machine.h"

// Runs statements of a program on the simulated machine, after the real
// start-up, and notes how far they got.
namespace runtime::testing_support {

using platform::sim::Key;

inline constexpr uint8_t ctrl = platform::shift_bits::ctrl;
inline constexpr uint8_t alt = platform::shift_bits::alt;

inline const Key ctrl_break{platform::scan::scroll_lock, ctrl};
inline const Key pause_key{platform::scan::num_lock, ctrl};
inline const Key ctrl_print_screen{platform::scan::print_screen, ctrl};
inline const Key letter_a{0x1E, 0, 'a'};

struct ProgramRun {
  int exit_status = -1;
  std::vector<std::string> reached;  // the statements that ran
};

// Boots the machine, runs start-up and then the program; the program calls
// reached("name") at its statements.
ProgramRun run_program(const platform::sim::SimulatedMachine& machine,
                       const std::function<void(const std::function<void(std::string)>&)>& program);

}  // namespace runtime::testing_support
