#include "platform/sim/sim_keyboard.h"

#include <deque>

#include "platform/dos_keyboard.h"
#include "platform/halt.h"
#include "platform/keyboard_bios.h"
#include "platform/network.h"
#include "platform/sim/sim_machine.h"
#include "platform/video_bios.h"

namespace platform {

namespace {

std::deque<std::vector<sim::Key>> waiting_batches;
struct ScreenCue {
  std::string text;
  std::vector<sim::Key> keys;
};
std::vector<ScreenCue> screen_cues;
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

void press_when_screen_shows(const std::string& text, const std::vector<Key>& keys) {
  screen_cues.push_back(ScreenCue{text, keys});
}

const KeyboardRecord& keyboard_record() { return record; }

int batches_left() { return static_cast<int>(waiting_batches.size()); }

void reset_sim_keyboard(uint8_t network_answer) {
  waiting_batches.clear();
  screen_cues.clear();
  network = network_answer;
  record = KeyboardRecord{};
  reset_keyboard();
}

void screen_written() {
  if (screen_cues.empty()) return;
  int rows = video_rows();
  for (size_t i = 0; i < screen_cues.size(); ++i) {
    for (int row = 0; row < rows; ++row) {
      if (screen_row(row).find(screen_cues[i].text) == std::string::npos) continue;
      std::vector<Key> keys = std::move(screen_cues[i].keys);
      screen_cues.erase(screen_cues.begin() + static_cast<long>(i));
      press(keys);
      return;
    }
  }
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
