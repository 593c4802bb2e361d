#pragma once

#include <cstdint>

#include "platform/api/dos_types.h"

// DOS handles of files the simulated machine opened by name, and the Linux
// descriptors behind them; the standard handles have no descriptor.
namespace platform::sim {

// The lowest free handle for the file; when all are taken the file is closed
// and the call refused with error 4.
DosAnswer give_handle(int fd);

// The descriptor behind the handle, or -1.
int descriptor_of(uint16_t handle);

// Takes the handle out of the table; the caller closes the descriptor.
void release_handle(uint16_t handle);

// Closes every file: part of booting.
void close_all_handles();

}  // namespace platform::sim
