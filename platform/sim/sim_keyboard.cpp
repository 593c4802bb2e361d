#include "platform/sim/sim_keyboard.h"

#include <deque>
#include <map>

#include "platform/dos_keyboard.h"
#include "platform/halt.h"
#include "platform/keyboard_bios.h"
#include "platform/network.h"

namespace platform {

namespace {

std::deque<std::vector<sim::Key>> waiting_batches;
std::map<int, std::vector<sim::Key>> screen_write_batches;
int screen_writes = 0;
uint8_t network = 0;
sim::KeyboardRecord record;

void deliver_next_waiting_batch() {
  if (waiting_batches.empty()) throw sim::MachineStalled{};
  std::vector<sim::Key> batch = std::move(waiting_batches.front());
  waiting_batches.pop_front();
  ++record.waits;
  sim::press(batch);
}

}  // namespace

namespace sim {

std::vector<KeyEventOutcome> press(const std::vector<Key>& keys) {
  std::vector<KeyEventOutcome> outcomes;
  for (const Key& key : keys) {
    set_bios_shift_state(key.shift_state);
    outcomes.push_back(keyboard_event(key.scan_code, key.character));
    record.outcomes.push_back(outcomes.back());
  }
  return outcomes;
}

void press_when_waiting(const std::vector<Key>& keys) { waiting_batches.push_back(keys); }

void press_during_screen_write(int n, const std::vector<Key>& keys) {
  screen_write_batches[n] = keys;
}

const KeyboardRecord& keyboard_record() { return record; }

int batches_left() { return static_cast<int>(waiting_batches.size()); }

void reset_sim_keyboard(uint8_t network_answer) {
  waiting_batches.clear();
  screen_write_batches.clear();
  screen_writes = 0;
  network = network_answer;
  record = KeyboardRecord{};
  reset_keyboard();
}

void screen_written() {
  auto batch = screen_write_batches.find(++screen_writes);
  if (batch == screen_write_batches.end()) return;
  std::vector<Key> keys = std::move(batch->second);
  screen_write_batches.erase(batch);
  press(keys);
}

}  // namespace sim

void dos_flush_keyboard() {
  ++record.flushes;
  type_ahead_flush();
}

// A test that scripts nothing for the wait gets the Enter key, so that a
// run that merely ends with a prompt still ends.
uint8_t dos_flush_and_read_key() {
  dos_flush_keyboard();
  ++record.key_reads;
  uint16_t key = 0;
  while (!type_ahead_take(&key)) {
    if (waiting_batches.empty()) {
      ++record.unscripted_key_reads;
      return 0x0D;
    }
    deliver_next_waiting_batch();
  }
  return static_cast<uint8_t>(key);
}

void wait_for_interrupt() { deliver_next_waiting_batch(); }

uint8_t network_installation_check() { return network; }

}  // namespace platform
