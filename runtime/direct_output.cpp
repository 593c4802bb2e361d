#include "runtime/direct_output.h"

#include <cstdint>

#include "platform/api/dos_io.h"

namespace runtime {

void write_direct(std::string_view text) {
  for (char c : text) platform::dos_direct_console_output(static_cast<uint8_t>(c));
}

}  // namespace runtime
