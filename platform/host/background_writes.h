#pragma once

#include <sys/types.h>

#include <functional>

// One thread for the process that writes disk buffers out while the run
// goes on, so that the system's work on a file and the run's own overlap.
// It is started at the first task and takes the tasks in turn.
namespace platform::host {

// The file a task writes, whichever handle it came through.
struct DiskFile {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const DiskFile&) const = default;
};

// Hands the task for the file to the thread; false when no thread could be
// had, and the caller then does the work itself.
bool run_in_background(DiskFile file, std::function<void()> task);

// Whether the thread has a task still to run.
bool background_busy();

// Returns once every task for the file handed over has run.
void settle_disk_writes_to(DiskFile file);

// Returns once every task handed over has run: what is on the disk is what
// the calls so far wrote.
void settle_disk_writes();

}  // namespace platform::host
