#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/video_bios.h"

namespace platform {

// What the PC holds when the program is started; the host reads it from
// Linux, the simulated machine from the test.
struct MachineAtBoot {
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
  VideoAtBoot video;
  uint16_t memory_top = 0xA000;
  bool ctrl_break_checking = false;
};

// Powers the machine on and loads the program: memory, vectors, screen,
// Ctrl-Break switch, environment block and PSP.
void boot_machine(const MachineAtBoot& machine);

}  // namespace platform
