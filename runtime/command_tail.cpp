#include "runtime/command_tail.h"

#include <cstdint>

#include "common/names/ascii_case.h"
#include "platform/pc/program_prefix.h"
#include "platform/pc/real_mode_memory.h"
#include "runtime/raise_error.h"

namespace runtime {

Text read_command_tail() {
  if (platform::command_tail_unfit()) raise_error(error::illegal_function_call);
  const uint8_t* prefix = platform::memory_at(platform::FarPtr{platform::psp_segment(), 0});
  // The count byte at 80h is not used; the field ends with the PSP.
  uint16_t at = platform::psp_tail;
  while (at < platform::psp_size && prefix[at] == ' ') ++at;
  Text tail;
  for (; at < platform::psp_size; ++at) {
    uint8_t byte = prefix[at];
    if (byte == 0x0D || byte == 0x00) break;
    tail.append(static_cast<char>(names::fold_upper(byte)));
  }
  return tail;
}

}  // namespace runtime
