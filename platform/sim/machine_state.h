#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/sim/sim_machine.h"

// What the test controls set and the simulated machine's DOS services read
// and record; booting starts it afresh.
namespace platform::sim {

struct ScreenCue {
  std::string text;
  std::vector<Key> keys;
};

struct MachineState {
  SimulatedMachine settings;
  std::string standard_output_bytes;
  std::string printer_bytes;

  std::vector<FileFault> file_faults;
  std::vector<FileCallRecord> file_calls;
  std::string current_directory;
  int directory_lock = -1;             // the descriptor that holds it, closed at the next boot
  std::vector<std::string> run_notes;  // what the host would say on standard error after the run

  ExecScript exec_script;
  uint16_t return_code = 0;  // of the last program run, until DOS 4Dh takes it
  std::vector<ExecCall> exec_calls;
  std::vector<uint16_t> resize_answers;
  size_t next_resize_answer = 0;
  std::vector<ResizeRequest> resize_requests;

  std::deque<std::vector<Key>> waiting_batches;
  std::vector<ScreenCue> screen_cues;
  KeyboardRecord keyboard_record;
};

MachineState& machine_state();

}  // namespace platform::sim
