#include "platform/host/handle_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/api/dos_io.h"
#include "platform/host/held_output.h"
#include "platform/host/terminal.h"

namespace platform::host {

namespace {

std::array<HostHandle, handle_count> handles;
bool printer_tried = false;

bool is_regular(const HostHandle& h) { return h.fd >= 0 && h.file.inode != 0; }

// A regular file behind the descriptor gets its identity.
void identify_as(HostHandle& h, const struct stat& info) {
  if (S_ISREG(info.st_mode)) h.file = FileId{info.st_dev, info.st_ino};
}

void identify(HostHandle& h) {
  struct stat info {};
  if (fstat(h.fd, &info) == 0) identify_as(h, info);
}

// Which handles reach a file that another handle reaches too: only their
// calls look at the others.
void mark_shared_files() {
  for (HostHandle& h : handles) h.shares_file = false;
  for (size_t a = 0; a < handles.size(); ++a)
    for (size_t b = a + 1; b < handles.size(); ++b)
      if (is_regular(handles[a]) && is_regular(handles[b]) && handles[a].file == handles[b].file)
        handles[a].shares_file = handles[b].shares_file = true;
}

void open_printer() {
  printer_tried = true;
  const char* name = std::getenv("VELTMORA_PRINTER");
  if (!name || !*name) return;
  // Without blocking: a FIFO with no reader is a printer not ready, and one
  // that stops reading refuses the write, never holds the run.
  int fd = ::open(name, O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return;
  handles[standard_printer] = HostHandle{fd, false, false, nullptr, {}, false};
  identify(handles[standard_printer]);
  mark_shared_files();
}

}  // namespace

void attach_standard_handles() {
  for (int fd = standard_input; fd <= standard_error; ++fd) {
    if (fcntl(fd, F_GETFD) == -1) continue;
    handles[fd] = HostHandle{fd, is_controlling_terminal(fd), false, nullptr, {}, false};
    identify(handles[fd]);
  }
  mark_shared_files();
}

HostHandle* find_handle(uint16_t handle) {
  if (handle >= handles.size()) return nullptr;
  if (handle == standard_printer && !printer_tried) open_printer();
  HostHandle& h = handles[handle];
  return h.fd >= 0 ? &h : nullptr;
}

HostHandle* take_free_handle(int fd, const struct stat& opened, uint16_t* handle) {
  for (size_t n = first_file_handle; n < handles.size(); ++n) {
    HostHandle& h = handles[n];
    if (h.fd >= 0) continue;
    h = HostHandle{fd, false, true, nullptr, {}, false};
    identify_as(h, opened);
    if (is_regular(h)) h.buffer = std::make_unique<DiskBuffer>();
    mark_shared_files();
    *handle = static_cast<uint16_t>(n);
    return &h;
  }
  return nullptr;
}

HostHandle release_handle(uint16_t handle) {
  HostHandle taken = std::move(handles[handle]);
  handles[handle] = HostHandle{};
  mark_shared_files();
  return taken;
}

int write_out_for(const HostHandle& h) {
  if (!h.shares_file) return 0;
  for (HostHandle& other : handles)
    if (&other != &h && other.buffer && other.file == h.file &&
        other.buffer->write_out(other.fd) != 0)
      return -1;
  return 0;
}

void write_out_sharers_of_standard_output() {
  const HostHandle& out = handles[standard_output];
  if (!out.shares_file) return;
  for (HostHandle& other : handles)
    if (other.buffer && other.file == out.file) other.buffer->write_out_for_later(other.fd);
}

int write_out_buffers() {
  int failure = 0;
  for (HostHandle& h : handles)
    if (h.buffer && h.buffer->holds_bytes() && h.buffer->write_out(h.fd) != 0 && failure == 0)
      failure = errno;
  errno = failure;
  return failure == 0 ? 0 : -1;
}

void write_out_everything() {
  for (HostHandle& h : handles)
    if (h.buffer) h.buffer->write_out_for_later(h.fd);
  write_out_held_output();
}

void flush_all_handles() {
  for (HostHandle& h : handles)
    if (h.buffer) (void)h.buffer->write_out(h.fd);
  write_out_held_output();
}

}  // namespace platform::host
