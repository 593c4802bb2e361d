#include "runtime/command_line_memory.h"

#include <algorithm>

#include "platform/api/dos_types.h"
#include "platform/pc/memory_model.h"
#include "platform/pc/program_prefix.h"
#include "runtime/program_image.h"
#include "runtime/raise_error.h"
#include "runtime/string_store.h"

namespace runtime {

namespace {

// The image and the texts in use stay; the rest can go back to DOS.
uint32_t paragraphs_in_use(uint32_t granted) {
  using namespace program_image;
  uint32_t image = std::min(granted, psp_paragraphs + code_paragraphs + data_paragraphs);
  return image + (string_store_used() + 15) / 16;
}

// Destroyed control blocks and a block DOS does not know end the run with
// their reports; a want of memory is error 7.
[[noreturn]] void raise_refusal(uint16_t dos_error) {
  if (dos_error == platform::dos_error::memory_blocks_destroyed)
    raise_error(report::dos_memory_damaged);
  if (dos_error == platform::dos_error::not_enough_memory) raise_error(error::out_of_memory);
  raise_error(report::far_heap_damaged);
}

}  // namespace

uint16_t give_spare_memory() {
  uint16_t psp = platform::psp_segment();
  uint32_t granted = platform::block_paragraphs(psp);
  uint32_t kept = std::min(granted, paragraphs_in_use(granted));
  platform::DosAnswer answer =
      platform::dos_resize_block(psp, static_cast<uint16_t>(kept), nullptr);
  if (!answer.ok()) raise_refusal(answer.error);
  return static_cast<uint16_t>(granted - kept);
}

void take_memory_back(uint16_t given_back) {
  uint16_t psp = platform::psp_segment();
  uint32_t wanted = uint32_t{platform::block_paragraphs(psp)} + given_back;
  uint16_t offered = 0;
  platform::DosAnswer answer = platform::dos_resize_block(
      psp, static_cast<uint16_t>(std::min<uint32_t>(wanted, 0xFFFF)), &offered);
  if (answer.error == platform::dos_error::not_enough_memory)
    answer = platform::dos_resize_block(psp, offered, nullptr);
  if (!answer.ok()) raise_refusal(answer.error);
}

}  // namespace runtime
