#include "platform/api/display.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/pc/video_bios.h"
#include "platform/sim/machine_state.h"

namespace platform {

namespace {

// A test's keys wait for text on the screen; the first cue whose text now
// shows on any row fires.
void screen_written() {
  std::vector<sim::ScreenCue>& cues = sim::machine_state().screen_cues;
  if (cues.empty()) return;
  int rows = video_rows();
  for (size_t i = 0; i < cues.size(); ++i) {
    for (int row = 0; row < rows; ++row) {
      if (sim::screen_row(row).find(cues[i].text) == std::string::npos) continue;
      std::vector<sim::Key> keys = std::move(cues[i].keys);
      cues.erase(cues.begin() + static_cast<long>(i));
      sim::press(keys);
      return;
    }
  }
}

}  // namespace

// The simulated machine has no picture beyond the screen memory.
void display_cells(uint8_t, uint8_t, uint16_t) { screen_written(); }
void display_scroll_up(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) {}
void display_cursor() {}
void display_reset() {}

}  // namespace platform
