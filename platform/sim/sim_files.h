#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/critical_error_info.h"

// The simulated machine's files: real files in real directories, written
// through without buffering, with faults that a test puts into any call and
// a record of every call made.
namespace platform::sim {

enum class FileCall {
  current_directory,
  create,
  open,
  close,
  read,
  write,
  move_pointer,
  device_info,
};

struct FileFault {
  FileCall call = FileCall::open;
  int at = 1;                   // the n-th such call from now
  uint16_t dos_error = 0;       // the call is refused with this error
  uint16_t extended_error = 0;  // what 59h then reports; 0: the error itself
  bool critical = false;        // a critical error instead, passed to INT 24h
  CriticalErrorInfo critical_info;
  int short_count = -1;  // a write takes at most this many bytes
};

void inject_file_fault(const FileFault& fault);

struct FileCallRecord {
  FileCall call;
  std::string name;     // create and open
  uint16_t handle = 0;  // the handle used, or given by create and open
  uint16_t count = 0;   // read and write: asked for
};

// Every file call since boot, in order.
const std::vector<FileCallRecord>& file_calls();

// The Linux directory that is the current directory of C:.
void set_current_directory(const std::string& linux_directory);

// Part of booting: open files closed, faults and record dropped, the
// current directory set (empty: the process's working directory).
void reset_files(const std::string& current_directory);

// DOS 40h and 44h, 00h for a handle of a file opened by name.
bool is_file_handle(uint16_t handle);
uint16_t file_write(uint16_t handle, const uint8_t* bytes, uint16_t count, uint16_t* error);
uint16_t file_device_info(uint16_t handle, uint16_t* error);

}  // namespace platform::sim
