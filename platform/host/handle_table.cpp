#include "platform/host/handle_table.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <utility>

#include "platform/dos_io.h"
#include "platform/host/held_output.h"
#include "platform/host/terminal.h"

namespace platform::host {

namespace {

std::array<HostHandle, handle_count> handles;
bool printer_tried = false;

void open_printer() {
  printer_tried = true;
  const char* name = std::getenv("VELTMORA_PRINTER");
  if (!name || !*name) return;
  // Without blocking: a FIFO with no reader is a printer not ready, and one
  // that stops reading refuses the write, never holds the run.
  int fd = ::open(name, O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd >= 0) handles[standard_printer] = HostHandle{fd, false, false, nullptr};
}

}  // namespace

void attach_standard_handles() {
  for (int fd = standard_input; fd <= standard_error; ++fd) {
    if (fcntl(fd, F_GETFD) == -1) continue;
    handles[fd] = HostHandle{fd, is_controlling_terminal(fd), false, nullptr};
  }
}

HostHandle* find_handle(uint16_t handle) {
  if (handle >= handles.size()) return nullptr;
  if (handle == standard_printer && !printer_tried) open_printer();
  HostHandle& h = handles[handle];
  return h.fd >= 0 ? &h : nullptr;
}

HostHandle* take_free_handle(int fd, uint16_t* handle) {
  for (size_t n = first_file_handle; n < handles.size(); ++n) {
    if (handles[n].fd >= 0) continue;
    handles[n] = HostHandle{fd, false, true, nullptr};
    *handle = static_cast<uint16_t>(n);
    return &handles[n];
  }
  return nullptr;
}

HostHandle release_handle(uint16_t handle) {
  HostHandle taken = std::move(handles[handle]);
  handles[handle] = HostHandle{};
  return taken;
}

void flush_all_handles() {
  write_out_held_output();
  for (HostHandle& h : handles)
    if (h.buffer) h.buffer->finish(h.fd);
}

}  // namespace platform::host
