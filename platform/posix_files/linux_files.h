#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/names/case_blind_lookup.h"
#include "platform/api/file_stamp.h"

// DOS names and DOS errors carried onto Linux files; both machines keep
// their files in real directories and share this mapping.
namespace platform {

// The DOS error for errno after a failed Linux call, from one table. An
// errno that is a critical error (a write-protected, failing or missing
// device) first raises INT 24h, whose run handler does not come back.
uint16_t dos_error_for_errno(int error_number, bool writing);

// A DOS path mapped onto Linux: drive C: is "/", a relative path starts in
// the machine's current directory, each part is looked up ignoring the case
// of A-Z (exact spelling first, then lower case, then the first other match
// in byte order; for the last part the lower-case spelling first where asked).
// A last part that does not exist is given in lower case.
struct MappedPath {
  std::string linux_path;
  bool exists = false;
  uint16_t error = 0;  // DOS error when a directory of the path is missing
  // What lstat told of linux_path, where the lookup found it so.
  std::optional<struct stat> last_part_status;
};
MappedPath map_dos_path(std::string_view dos_name, const std::string& current_directory,
                        names::SpellingFirst last_part_first = names::SpellingFirst::exact);

// The process's working directory, the current directory of C: unless the
// machine keeps its own; "/" when it cannot be told.
std::string working_directory();

// DOS 47h's answer for a Linux directory: "/home/user" is "home\user".
std::string dos_directory_of(const std::string& linux_directory);

// DOS 3Dh and 3Ch carried out on Linux: the file descriptor, or -1 with the
// DOS error in *error. The file's name counts as upper-cased by DOS, so its
// lower-case spelling is found first. Only a regular file is opened: a symbolic link in the
// last part (never followed), a FIFO, socket, device or directory is access
// denied, and nothing waits for a FIFO's other end. A regular file without
// write permission bits counts as read-only, for root too. What fstat told
// of the file opened goes to *opened where asked.
int open_linux_file(const char* dos_name, const std::string& current_directory, uint8_t access_mode,
                    uint16_t* error, struct stat* opened = nullptr);
// The stamp of the file that open_linux_file would open, not following a link.
FileStamp linux_file_stamp(const char* dos_name, const std::string& current_directory);

// An exclusive flock on the directory, without waiting: the descriptor that
// holds it, -1 when another open file holds it, -2 when the directory
// cannot be locked at all.
int lock_linux_directory(const std::string& directory);

int create_linux_file(const char* dos_name, const std::string& current_directory,
                      uint16_t attributes, uint16_t* error, struct stat* opened = nullptr);

// DOS 42h's origin (seek_origin) as lseek's whence; the caller has refused
// an origin past the end one.
int linux_whence(uint8_t origin);

// DOS 40h's bytes written through to the file, retrying after a signal. The
// count written comes back, short when the disk is full, the file size limit
// is reached or the reader of a pipe is gone, as DOS gives a short count; -1
// with errno when another error wrote nothing.
ssize_t write_through(int fd, const uint8_t* bytes, uint16_t count);

}  // namespace platform
