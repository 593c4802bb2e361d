#include "platform/real_mode_memory.h"

#include <cstring>

namespace platform {

namespace {
alignas(16) uint8_t memory[real_mode_memory_size];
}

uint8_t* real_mode_memory() { return memory; }

void clear_real_mode_memory() { std::memset(memory, 0, sizeof memory); }

}  // namespace platform
