#pragma once

#include <cstdint>

// DOS handles of the host machine and the Linux files behind them.
namespace platform::host {

struct HostHandle {
  int fd = -1;
  bool console = false;  // the controlling terminal
};

// Handles 0, 1 and 2 from the process's standard files; handle 4 from
// VELTMORA_PRINTER, opened when first written.
void attach_standard_handles();

// The open handle, or nullptr.
HostHandle* find_handle(uint16_t handle);

}  // namespace platform::host
