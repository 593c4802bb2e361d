#pragma once

#include <cstdint>

// Whether a file was written between two looks at it, from what the file
// system keeps: which file stands under the name, its change times to the
// nanosecond and its size. DOS's own file times, to two seconds, cannot
// tell; so this is the machine's service beside DOS's.
namespace platform {

struct FileStamp {
  bool exists = false;
  uint64_t volume = 0;  // the device, and the file's number on it
  uint64_t file = 0;
  int64_t changed_ns = 0;  // the last change of the file or its inode
  int64_t modified_ns = 0;
  int64_t size = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file that a DOS name (as name preparation gives it) opens;
// a missing file's stamp does not exist.
FileStamp file_stamp(const char* dos_name);

}  // namespace platform
