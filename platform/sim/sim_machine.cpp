#include "platform/sim/sim_machine.h"

#include <unistd.h>

#include "platform/pc/keyboard_bios.h"
#include "platform/pc/video_bios.h"
#include "platform/posix_files/linux_files.h"
#include "platform/sim/handle_table.h"
#include "platform/sim/machine_state.h"

namespace platform::sim {

namespace {

MachineState state;

}  // namespace

MachineState& machine_state() { return state; }

void boot(const SimulatedMachine& machine) {
  close_all_handles();
  if (state.directory_lock >= 0) ::close(state.directory_lock);
  MachineState fresh;
  fresh.settings = machine;
  fresh.current_directory =
      machine.current_directory.empty() ? working_directory() : machine.current_directory;
  state = std::move(fresh);
  boot_machine(machine);
  reset_keyboard();
}

int run_to_end(const std::function<void()>& program) {
  try {
    program();
  } catch (const ProcessEnded& end) {
    return end.exit_status;
  }
  return -1;
}

const std::string& standard_output() { return state.standard_output_bytes; }
const std::string& printer_output() { return state.printer_bytes; }

std::string screen_row(int row) {
  std::string text;
  VideoMode mode = bios_get_video_mode();
  for (int c = 0; c < mode.columns; ++c)
    text += static_cast<char>(video_cell(static_cast<uint8_t>(row), static_cast<uint8_t>(c)));
  return text;
}

void inject_file_fault(const FileFault& fault) { state.file_faults.push_back(fault); }
const std::vector<FileCallRecord>& file_calls() { return state.file_calls; }
void set_current_directory(const std::string& linux_directory) {
  state.current_directory = linux_directory;
}

void set_exec_script(ExecScript script) { state.exec_script = std::move(script); }
const std::vector<ExecCall>& exec_calls() { return state.exec_calls; }

void set_resize_answers(std::vector<uint16_t> answers) {
  state.resize_answers = std::move(answers);
  state.next_resize_answer = 0;
}
const std::vector<ResizeRequest>& resize_requests() { return state.resize_requests; }

std::vector<KeyEventOutcome> press(const std::vector<Key>& keys) {
  std::vector<KeyEventOutcome> outcomes;
  for (const Key& key : keys) {
    set_bios_shift_state(key.shift_state);
    outcomes.push_back(keyboard_event(key.scan_code, key.character));
    state.keyboard_record.outcomes.push_back(outcomes.back());
  }
  return outcomes;
}

void press_when_waiting(const std::vector<Key>& keys) { state.waiting_batches.push_back(keys); }

void press_when_screen_shows(const std::string& text, const std::vector<Key>& keys) {
  state.screen_cues.push_back(ScreenCue{text, keys});
}

const KeyboardRecord& keyboard_record() { return state.keyboard_record; }

}  // namespace platform::sim
