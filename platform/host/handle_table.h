#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>

#include "platform/api/dos_io.h"
#include "platform/host/disk_buffer.h"

// DOS handles of the host machine and the Linux files behind them.
namespace platform::host {

struct HostHandle {
  int fd = -1;
  bool console = false;                // the controlling terminal
  bool named = false;                  // opened by name, not a standard file
  std::unique_ptr<DiskBuffer> buffer;  // regular files opened by name
  FileId file;                         // regular files only
  bool shares_file = false;            // another handle reaches the same file
};

// Handles 0, 1 and 2 from the process's standard files; handle 4 from
// VELTMORA_PRINTER, opened when first written.
void attach_standard_handles();

// The open handle, or nullptr.
HostHandle* find_handle(uint16_t handle);

// The lowest free handle above the standard ones, given the file as fstat
// told of it when it was opened (and a buffer when it is a regular file);
// or nullptr when all are taken (the caller then closes fd).
HostHandle* take_free_handle(int fd, const struct stat& opened, uint16_t* handle);

// Takes the handle out of the table and gives back what it held.
HostHandle release_handle(uint16_t handle);

// Before a call on a handle whose file another handle reaches: what the
// others hold for the file is written out, the held output first. 0, or -1
// and errno.
int write_out_for(const HostHandle& h);

// Before the held output goes out: what the other handles of its file hold,
// which the calls before it wrote; a failure is told by their next call.
void write_out_sharers_of_standard_output();

// Before the outside can see the disk or the screen (a console write): every
// buffer's waiting bytes. 0, or -1 and errno of the first that failed.
int write_out_buffers();

// The same where no answer can be given (a name looked up, a program run,
// a key wait): each failure is told by its handle's next call.
void write_out_everything();

// Writes out every handle's waiting bytes, the held output last: the
// process is ending.
void flush_all_handles();

}  // namespace platform::host
