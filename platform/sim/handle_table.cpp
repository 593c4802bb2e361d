#include "platform/sim/handle_table.h"

#include <unistd.h>

#include <array>

#include "platform/api/dos_io.h"
#include "platform/pc/extended_error.h"

namespace platform::sim {

namespace {

std::array<int, handle_count> descriptors = [] {
  std::array<int, handle_count> all{};
  all.fill(-1);
  return all;
}();

}  // namespace

DosAnswer give_handle(int fd) {
  for (uint16_t n = first_file_handle; n < handle_count; ++n) {
    if (descriptors[n] >= 0) continue;
    descriptors[n] = fd;
    return DosAnswer::success(n);
  }
  ::close(fd);
  return refused(dos_error::too_many_open_files);
}

int descriptor_of(uint16_t handle) { return handle < handle_count ? descriptors[handle] : -1; }

void release_handle(uint16_t handle) { descriptors[handle] = -1; }

void close_all_handles() {
  for (int& fd : descriptors) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

}  // namespace platform::sim
