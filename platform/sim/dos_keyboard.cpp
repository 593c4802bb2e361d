// DOS 0Ch and 07h, HLT and INT 2Ah on the simulated machine: keys come from
// the test's script.
#include "platform/api/dos_keyboard.h"

#include "platform/api/halt.h"
#include "platform/api/network.h"
#include "platform/pc/keyboard_bios.h"
#include "platform/sim/machine_state.h"

namespace platform {

namespace {

void deliver_next_waiting_batch() {
  sim::MachineState& state = sim::machine_state();
  if (state.waiting_batches.empty()) throw sim::MachineStalled{};
  std::vector<sim::Key> batch = std::move(state.waiting_batches.front());
  state.waiting_batches.pop_front();
  ++state.keyboard_record.waits;
  sim::press(batch);
}

}  // namespace

void dos_flush_keyboard() {
  ++sim::machine_state().keyboard_record.flushes;
  type_ahead_flush();
}

// A test that scripts nothing for the wait gets the Enter key, so that a
// run that merely ends with a prompt still ends.
uint8_t dos_flush_and_read_key() {
  dos_flush_keyboard();
  sim::MachineState& state = sim::machine_state();
  ++state.keyboard_record.key_reads;
  uint16_t key = 0;
  while (!type_ahead_take(&key)) {
    if (state.waiting_batches.empty()) {
      ++state.keyboard_record.unscripted_key_reads;
      return 0x0D;
    }
    deliver_next_waiting_batch();
  }
  return static_cast<uint8_t>(key);
}

void wait_for_interrupt() { deliver_next_waiting_batch(); }

uint8_t network_installation_check() { return sim::machine_state().settings.network_answer; }

}  // namespace platform
