/*
 * Links real-mode vector addresses to C++ functions. A raised interrupt reads its vector from
 * memory and looks the address up, first as a slot in the program's code segment, then among the
 * addresses recorded at boot; an address that matches neither runs nothing. Those addresses are
 * copied from the vector table, so the table must be filled before reset_interrupt_handlers()
 * runs.
 */
#include "platform/pc/interrupt_handlers.h"

#include <array>
#include <vector>

#include "platform/pc/interrupt_vectors.h"
#include "platform/pc/program_prefix.h"

namespace platform {

namespace {

std::vector<Handler> program_handlers;
std::array<Handler, 256> system_handlers{};
std::array<FarPtr, 256> boot_addresses{};

// The program's handlers lie in its code segment, 16 bytes apart.
constexpr uint16_t first_handler_offset = 0x0100;
constexpr uint16_t handler_spacing = 0x10;

}  // namespace

FarPtr program_handler_address(Handler handler) {
  // A handler seen before keeps its address, so asking twice adds no slot. The third handler gets
  // offset 0120h.
  size_t index = 0;
  while (index < program_handlers.size() && program_handlers[index] != handler) ++index;
  if (index == program_handlers.size()) program_handlers.push_back(handler);
  return FarPtr{program_code_segment(),
                static_cast<uint16_t>(first_handler_offset + index * handler_spacing)};
}

void set_system_handler(uint8_t interrupt, Handler handler) {
  system_handlers[interrupt] = handler;
}

void call_handler(FarPtr address) {
  if (address.segment == program_code_segment() && address.offset >= first_handler_offset) {
    size_t index = (address.offset - first_handler_offset) / handler_spacing;
    if (index < program_handlers.size()) program_handlers[index]();
    return;
  }
  for (int n = 0; n < 256; ++n) {
    if (boot_addresses[n] == address) {
      if (system_handlers[n]) system_handlers[n]();
      return;
    }
  }
}

void raise_interrupt(uint8_t interrupt) { call_handler(dos_get_vector(interrupt)); }

void reset_interrupt_handlers() {
  program_handlers.clear();
  system_handlers.fill(nullptr);
  for (int n = 0; n < 256; ++n) boot_addresses[n] = dos_get_vector(static_cast<uint8_t>(n));
}

}  // namespace platform
