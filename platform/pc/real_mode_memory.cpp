#include "platform/pc/real_mode_memory.h"

#include <cstring>

namespace platform {

namespace {
alignas(16) uint8_t memory[real_mode_memory_size];
// Static storage starts zero, as the PC's memory at power-on: the first
// clearing has nothing to do, and leaves the pages that nothing writes
// untouched, so that they are never made part of the process.
bool cleared_before = false;
}  // namespace

uint8_t* real_mode_memory() { return memory; }

void clear_real_mode_memory() {
  if (cleared_before) std::memset(memory, 0, sizeof memory);
  cleared_before = true;
}

}  // namespace platform
