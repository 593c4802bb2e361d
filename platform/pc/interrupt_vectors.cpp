#include "platform/pc/interrupt_vectors.h"

namespace platform {

namespace {
FarPtr vector_slot(uint8_t number) { return FarPtr{0, static_cast<uint16_t>(number * 4)}; }

// The system's handlers live in the BIOS segment, one entry each, so every
// vector starts out distinct and a vector put back wrongly can be told apart.
constexpr uint16_t system_handler_segment = 0xF000;
constexpr uint16_t system_handler_base = 0xE000;
}  // namespace

FarPtr dos_get_vector(uint8_t number) {
  FarPtr slot = vector_slot(number);
  return FarPtr{read_word(FarPtr{slot.segment, static_cast<uint16_t>(slot.offset + 2)}),
                read_word(slot)};
}

void dos_set_vector(uint8_t number, FarPtr handler) {
  FarPtr slot = vector_slot(number);
  write_word(slot, handler.offset);
  write_word(FarPtr{slot.segment, static_cast<uint16_t>(slot.offset + 2)}, handler.segment);
}

void reset_interrupt_vectors() {
  for (int n = 0; n < 256; ++n)
    dos_set_vector(
        static_cast<uint8_t>(n),
        FarPtr{system_handler_segment, static_cast<uint16_t>(system_handler_base + n * 4)});
}

}  // namespace platform
