#include "platform/host/held_output.h"

#include <cstring>

#include "platform/host/handle_table.h"
#include "platform/posix_files/linux_files.h"

namespace platform::host {

namespace {

// The run's longest text between two other calls is a few lines.
constexpr uint16_t capacity = 4096;
uint8_t held[capacity];
uint16_t held_count = 0;
int held_fd = -1;

}  // namespace

void hold_output(int fd, const uint8_t* bytes, uint16_t count) {
  if (fd != held_fd || held_count + count > capacity) write_out_held_output();
  if (count > capacity) {
    (void)write_through(fd, bytes, count);
    return;
  }
  held_fd = fd;
  std::memcpy(held + held_count, bytes, count);
  held_count = static_cast<uint16_t>(held_count + count);
}

void write_out_held_output() {
  if (held_count == 0) return;
  write_out_sharers_of_standard_output();
  uint16_t count = held_count;
  held_count = 0;
  (void)write_through(held_fd, held, count);
}

}  // namespace platform::host
