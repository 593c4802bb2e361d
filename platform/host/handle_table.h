#pragma once

#include <cstdint>
#include <memory>

#include "platform/dos_io.h"
#include "platform/host/disk_buffer.h"

// DOS handles of the host machine and the Linux files behind them.
namespace platform::host {

struct HostHandle {
  int fd = -1;
  bool console = false;                // the controlling terminal
  bool named = false;                  // opened by name, not a standard file
  std::unique_ptr<DiskBuffer> buffer;  // regular files opened by name
};

// Handles 0, 1 and 2 from the process's standard files; handle 4 from
// VELTMORA_PRINTER, opened when first written.
void attach_standard_handles();

// The open handle, or nullptr.
HostHandle* find_handle(uint16_t handle);

// The lowest free handle above the standard ones, given the file; or
// nullptr when all are taken (the caller then closes fd).
HostHandle* take_free_handle(int fd, uint16_t* handle);

// Takes the handle out of the table and gives back what it held.
HostHandle release_handle(uint16_t handle);

// Writes out every handle's waiting bytes, the held output first: the
// process is ending.
void flush_all_handles();

}  // namespace platform::host
