#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos_types.h"
#include "platform/machine_boot.h"

// Controls of the simulated machine, for tests: what the PC is set to before
// the program starts, and the record of what the program did with it.
namespace platform::sim {

// DOS 4Ch on the simulated machine: unwinds to the test harness.
struct ProcessEnded {
  int exit_status;
};

// Device information words a test can give a standard handle.
inline constexpr uint16_t console_device = 0x00D3;
inline constexpr uint16_t disk_file = 0x0002;

struct SimulatedMachine : MachineAtBoot {
  DosVersion version{5, 0};
  uint16_t standard_input_device = console_device;
  uint16_t standard_output_device = console_device;
  bool printer_ready = true;
  // Largest count a write to standard output takes before it comes back short.
  uint16_t standard_output_room = 0xFFFF;
  // What INT 2Ah, function 00h answers: non-zero when a network is installed.
  uint8_t network_answer = 0;
  // The Linux directory that is C:'s current one; empty: the process's own.
  std::string current_directory;
};

// Boots the machine; every earlier record is dropped.
void boot(const SimulatedMachine& machine);

// Runs the program's code until it ends the process; returns the exit status.
int run_to_end(const std::function<void()>& program);

// Bytes written to standard output while it is not the console.
const std::string& standard_output();
// Bytes written to the standard printer.
const std::string& printer_output();

// One row of the text screen, 0-based, characters only.
std::string screen_row(int row);

}  // namespace platform::sim
