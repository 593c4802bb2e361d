#include "platform/posix_files/linux_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

#include "common/names/ascii_case.h"
#include "common/names/case_blind_lookup.h"
#include "common/names/linux_path.h"
#include "platform/api/dos_files.h"
#include "platform/pc/critical_error_info.h"
#include "platform/pc/extended_error.h"

namespace platform {

namespace {

constexpr int not_critical = -1;

struct ErrnoRow {
  int error_number;
  uint16_t dos_error;
  uint16_t extended_error;  // 0: the DOS error itself
  int critical;             // a critical error code, or not_critical
};

// ENOSPC only reaches this table from an opening or creation: no room for
// a directory entry. Writes turn ENOSPC and EFBIG into short counts first.
constexpr ErrnoRow errno_table[] = {
    {ENOENT, dos_error::file_not_found, 0, not_critical},
    {ENOTDIR, dos_error::path_not_found, 0, not_critical},
    {ENAMETOOLONG, dos_error::path_not_found, 0, not_critical},
    {ELOOP, dos_error::path_not_found, 0, not_critical},
    {EACCES, dos_error::access_denied, 0, not_critical},
    {EPERM, dos_error::access_denied, 0, not_critical},
    {EISDIR, dos_error::access_denied, 0, not_critical},
    {EEXIST, dos_error::access_denied, 0, not_critical},
    {ETXTBSY, dos_error::access_denied, 0, not_critical},
    {ENOSPC, dos_error::access_denied, dos_error::directory_full, not_critical},
    {EDQUOT, dos_error::access_denied, dos_error::directory_full, not_critical},
    {EMFILE, dos_error::too_many_open_files, 0, not_critical},
    {ENFILE, dos_error::too_many_open_files, 0, not_critical},
    {EBADF, dos_error::invalid_handle, 0, not_critical},
    {EROFS, 0, 0, critical_code::write_protected},
    {ENXIO, 0, 0, critical_code::drive_not_ready},
    {ENODEV, 0, 0, critical_code::drive_not_ready},
    {ENOMEDIUM, 0, 0, critical_code::drive_not_ready},
    {EIO, 0, 0, critical_code::write_fault},  // read fault when reading
};

bool is_read_only(const struct stat& info) {
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// What stands under the name must be a regular file, looked at without
// following a link: a link, FIFO, socket, device or directory is refused
// before it is opened, so that opening it has no effect of its own. The
// lookup's own look at the last part serves where it took one.
bool refuses_existing(const MappedPath& mapped, bool writing) {
  struct stat info {};
  if (mapped.last_part_status)
    info = *mapped.last_part_status;
  else if (::lstat(mapped.linux_path.c_str(), &info) != 0)
    return false;
  return !S_ISREG(info.st_mode) || (writing && is_read_only(info));
}

// The same test on what was opened, in case the name changed meanwhile.
bool refuses_opened(int fd, bool writing, struct stat* info) {
  return ::fstat(fd, info) != 0 || !S_ISREG(info->st_mode) || (writing && is_read_only(*info));
}

// Opens without following a link in the last part and without waiting for
// a FIFO's other end; a link there is refused (ELOOP), like any non-file.
int open_regular_file(const std::string& path, int flags, mode_t mode, bool writing,
                      uint16_t* error, struct stat* opened) {
  int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
  if (fd < 0 && errno != ELOOP) {
    *error = dos_error_for_errno(errno, writing);
    return -1;
  }
  struct stat info {};
  if (fd < 0 || refuses_opened(fd, writing, &info)) {
    if (fd >= 0) ::close(fd);
    set_extended_error(*error = dos_error::access_denied);
    return -1;
  }
  // Of the flags that F_SETFL sets, the file was opened with O_NONBLOCK alone.
  ::fcntl(fd, F_SETFL, 0);
  if (opened) *opened = info;
  return fd;
}

// The part of a DOS path between two separators, and whether it is the
// last, with no separator after it.
struct PathPart {
  std::string_view name;
  bool last = false;
};

std::vector<PathPart> parts_of(std::string_view name) {
  std::vector<PathPart> parts;
  while (!name.empty()) {
    size_t end = name.find_first_of("\\/");
    bool last = end == std::string_view::npos;
    std::string_view part = name.substr(0, end);
    name.remove_prefix(last ? name.size() : end + 1);
    if (!part.empty() && part != ".") parts.push_back({part, last});
  }
  return parts;
}

// How many of the directories leading to the last part one stat answers
// for, with the path they make: all of them where none is "..", each is
// spelled as on disk and together they lead to a directory. Each part's
// exact spelling, found first, is then the one that a lookup would find,
// and each is a directory; none where that cannot be told.
size_t directories_as_spelled(const std::vector<PathPart>& parts, std::string* path) {
  size_t directories = 0;
  std::string spelled = *path;
  for (const PathPart& part : parts) {
    if (part.last) break;
    if (part.name == "..") return 0;
    spelled = names::join_linux_path(spelled, part.name);
    ++directories;
  }
  struct stat info {};
  if (directories == 0 || ::stat(spelled.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return 0;
  *path = std::move(spelled);
  return directories;
}

// The spelling on disk of the last part, with what lstat told of it where
// its first spelling is there.
std::optional<std::string> find_last_part(const std::string& directory, std::string_view part,
                                          names::SpellingFirst first, MappedPath* mapped) {
  std::string spelling = names::first_spelling(part, first);
  struct stat info {};
  if (::lstat(names::join_linux_path(directory, spelling).c_str(), &info) == 0) {
    mapped->last_part_status = info;
    return spelling;
  }
  return names::find_other_spelling(directory, part, first);
}

}  // namespace

uint16_t dos_error_for_errno(int error_number, bool writing) {
  for (const ErrnoRow& row : errno_table) {
    if (row.error_number != error_number) continue;
    if (row.critical != not_critical) {
      CriticalErrorInfo info;
      info.code = static_cast<uint8_t>(row.critical);
      if (error_number == EIO && !writing) info.code = critical_code::read_fault;
      info.writing = writing;
      raise_critical_error(info);
      return failed_on_critical_error;
    }
    set_extended_error(row.extended_error ? row.extended_error : row.dos_error);
    return row.dos_error;
  }
  set_extended_error(dos_error::access_denied);
  return dos_error::access_denied;
}

std::string working_directory() {
  char path[current_directory_room];
  return getcwd(path, sizeof path) ? std::string(path) : std::string("/");
}

MappedPath map_dos_path(std::string_view name, const std::string& current_directory,
                        names::SpellingFirst last_part_first) {
  MappedPath mapped;
  if (name.size() >= 2 && name[1] == ':') {
    if (names::fold_lower(name[0]) != 'c') {
      mapped.error = dos_error::path_not_found;
      return mapped;
    }
    name.remove_prefix(2);
  }
  std::string path = "/";
  if (name.empty() || (name[0] != '\\' && name[0] != '/')) path = current_directory;
  const std::vector<PathPart> parts = parts_of(name);
  for (size_t i = directories_as_spelled(parts, &path); i < parts.size(); ++i) {
    const PathPart& part = parts[i];
    if (part.name == "..") {
      path = names::parent_linux_path(path);
      continue;
    }
    std::optional<std::string> found =
        part.last ? find_last_part(path, part.name, last_part_first, &mapped)
                  : names::find_spelling(path, part.name, names::SpellingFirst::exact);
    if (!found) {
      if (!part.last) {
        mapped.error = dos_error::path_not_found;
        return mapped;
      }
      mapped.linux_path = names::join_linux_path(path, names::to_lower_ascii(part.name));
      return mapped;
    }
    path = names::join_linux_path(path, *found);
    struct stat info {};
    if (!part.last && (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))) {
      mapped.error = dos_error::path_not_found;
      return mapped;
    }
  }
  mapped.linux_path = path;
  mapped.exists = true;
  return mapped;
}

std::string dos_directory_of(const std::string& linux_directory) {
  std::string result;
  for (char c : linux_directory) result += c == '/' ? '\\' : c;
  while (!result.empty() && result.front() == '\\') result.erase(0, 1);
  return result;
}

int open_linux_file(const char* dos_name, const std::string& current_directory, uint8_t access_mode,
                    uint16_t* error, struct stat* opened) {
  int flags = 0;
  switch (access_mode & 0x07) {
    case access_code::read_only: flags = O_RDONLY; break;
    case access_code::write_only: flags = O_WRONLY; break;
    case access_code::read_write: flags = O_RDWR; break;
    default: set_extended_error(*error = dos_error::invalid_access_code); return -1;
  }
  bool writing = flags != O_RDONLY;
  MappedPath mapped = map_dos_path(dos_name, current_directory, names::SpellingFirst::lower_case);
  if (mapped.error || !mapped.exists) {
    *error = mapped.error ? mapped.error : dos_error::file_not_found;
    set_extended_error(*error);
    return -1;
  }
  if (refuses_existing(mapped, writing)) {
    set_extended_error(*error = dos_error::access_denied);
    return -1;
  }
  return open_regular_file(mapped.linux_path, flags, 0, writing, error, opened);
}

FileStamp linux_file_stamp(const char* dos_name, const std::string& current_directory) {
  FileStamp stamp;
  MappedPath mapped = map_dos_path(dos_name, current_directory, names::SpellingFirst::lower_case);
  if (mapped.error || !mapped.exists) return stamp;
  struct stat info {};
  if (mapped.last_part_status)
    info = *mapped.last_part_status;
  else if (::lstat(mapped.linux_path.c_str(), &info) != 0)
    return stamp;
  constexpr int64_t ns = 1'000'000'000;
  stamp.exists = true;
  stamp.volume = info.st_dev;
  stamp.file = info.st_ino;
  stamp.changed_ns = info.st_ctim.tv_sec * ns + info.st_ctim.tv_nsec;
  stamp.modified_ns = info.st_mtim.tv_sec * ns + info.st_mtim.tv_nsec;
  stamp.size = info.st_size;
  return stamp;
}

int lock_linux_directory(const std::string& directory) {
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -2;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
  int error = errno;
  ::close(fd);
  return error == EWOULDBLOCK ? -1 : -2;
}

int create_linux_file(const char* dos_name, const std::string& current_directory,
                      uint16_t attributes, uint16_t* error, struct stat* opened) {
  MappedPath mapped = map_dos_path(dos_name, current_directory, names::SpellingFirst::lower_case);
  if (mapped.error) {
    set_extended_error(*error = mapped.error);
    return -1;
  }
  if (mapped.exists && refuses_existing(mapped, true)) {
    set_extended_error(*error = dos_error::access_denied);
    return -1;
  }
  mode_t mode = (attributes & 0x01) ? 0444 : 0666;
  // A file created read-only is still written through this handle.
  return open_regular_file(mapped.linux_path, O_RDWR | O_CREAT | O_TRUNC, mode, mapped.exists,
                           error, opened);
}

int linux_whence(uint8_t origin) {
  return origin == seek_origin::start     ? SEEK_SET
         : origin == seek_origin::current ? SEEK_CUR
                                          : SEEK_END;
}

ssize_t write_through(int fd, const uint8_t* bytes, uint16_t count) {
  uint16_t written = 0;
  while (written < count) {
    ssize_t n = ::write(fd, bytes + written, count - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (written > 0 || n == 0 || errno == ENOSPC || errno == EFBIG || errno == EPIPE) break;
      return -1;
    }
    written = static_cast<uint16_t>(written + n);
  }
  return written;
}

}  // namespace platform
