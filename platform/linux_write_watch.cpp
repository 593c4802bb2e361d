#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ascii_case.h"
#include "platform/directory_name_cache.h"
#include "platform/linux_files.h"
#include "platform/linux_path.h"

namespace platform {

namespace {

struct FileStamp {
  bool exists = false;
  dev_t volume = 0;  // the device, and the file's number on it
  ino_t file = 0;
  int64_t changed_ns = 0;  // the last change of the file or its inode
  int64_t modified_ns = 0;
  off_t size = 0;
  bool operator==(const FileStamp&) const = default;
};

FileStamp stamp_of(const std::string& path) {
  FileStamp stamp;
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return stamp;
  constexpr int64_t ns = 1'000'000'000;
  stamp.exists = true;
  stamp.volume = info.st_dev;
  stamp.file = info.st_ino;
  stamp.changed_ns = info.st_ctim.tv_sec * ns + info.st_ctim.tv_nsec;
  stamp.modified_ns = info.st_mtim.tv_sec * ns + info.st_mtim.tv_nsec;
  stamp.size = info.st_size;
  return stamp;
}

FileStamp stamp_of_dos_name(const char* dos_name, const std::string& current_directory) {
  const MappedPath mapped = map_dos_path(dos_name, current_directory, SpellingFirst::lower_case);
  return mapped.error || !mapped.exists ? FileStamp{} : stamp_of(mapped.linux_path);
}

// A DOS name as the DOS path of its directory and its last part.
std::pair<std::string_view, std::string_view> split_last_part(std::string_view name) {
  const std::size_t separator = name.find_last_of("\\/");
  if (separator != std::string_view::npos)
    return {name.substr(0, separator + 1), name.substr(separator + 1)};
  if (name.size() >= 2 && name[1] == ':') return {name.substr(0, 2), name.substr(2)};
  return {{}, name};
}

bool has_letter(std::string_view name) {
  for (char c : name)
    if (is_ascii_letter(static_cast<unsigned char>(c))) return true;
  return false;
}

constexpr std::uint32_t write_events = IN_CREATE | IN_MOVED_TO | IN_MODIFY | IN_CLOSE_WRITE;
constexpr std::uint32_t lost_events =
    IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;

struct Watch {
  // When the name was found as it is looked up, what it opened then.
  bool looked_up = true;
  FileStamp before;
  // Otherwise nothing stood under the name's exact and lower-case spellings,
  // and the directory is watched for what is written under the others.
  std::string exact;
  std::string lower;
  int inotify = -1;
};

Watch watched;

void end_watch() {
  if (watched.inotify >= 0) ::close(watched.inotify);
  watched = Watch{};
}

// Instead of reading a large directory now to find another spelling, its
// names are read while the command runs, and it is watched: every file the
// program creates after is such a name, whose other spellings need them.
bool watch_other_spellings(const std::string& directory) {
  if (!read_directory_names_ahead(directory)) return false;
  const int inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotify < 0) return false;
  const std::uint32_t events = write_events | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
  if (::inotify_add_watch(inotify, directory.c_str(), events) < 0) {
    ::close(inotify);
    return false;
  }
  watched.inotify = inotify;
  return true;
}

// Whether the events name spelling as made or written; a lost event, or the
// directory's own end, vouches for nothing.
bool written_under(std::string_view spelling) {
  alignas(inotify_event) char buffer[16 * 1024];
  bool written = false;
  for (;;) {
    const ssize_t got = ::read(watched.inotify, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) return written;
    if (got <= 0) return false;
    for (ssize_t at = 0; at < got;) {
      inotify_event event{};
      std::memcpy(&event, buffer + at, sizeof event);
      const char* name = buffer + at + sizeof event;
      at += static_cast<ssize_t>(sizeof event + event.len);
      if ((event.mask & lost_events) != 0) return false;
      if ((event.mask & write_events) != 0 && event.len > 0 &&
          std::string_view(name, ::strnlen(name, event.len)) == spelling)
        written = true;
    }
  }
}

}  // namespace

void watch_linux_file_for_write(const char* dos_name, const std::string& current_directory) {
  end_watch();
  const auto [directory_part, last] = split_last_part(dos_name);
  if (has_letter(last)) {
    const MappedPath directory = map_dos_path(directory_part, current_directory);
    watched.exact = std::string(last);
    watched.lower = to_lower_ascii(last);
    if (!directory.error && directory.exists &&
        !stamp_of(join_linux_path(directory.linux_path, watched.lower)).exists &&
        !stamp_of(join_linux_path(directory.linux_path, watched.exact)).exists &&
        watch_other_spellings(directory.linux_path)) {
      watched.looked_up = false;
      return;
    }
  }
  watched.before = stamp_of_dos_name(dos_name, current_directory);
}

FileWrite linux_file_write_since_watch(const char* dos_name, const std::string& current_directory) {
  const MappedPath mapped = map_dos_path(dos_name, current_directory, SpellingFirst::lower_case);
  const FileStamp now = mapped.error || !mapped.exists ? FileStamp{} : stamp_of(mapped.linux_path);
  FileWrite seen = FileWrite::missing;
  if (!now.exists) {
    seen = FileWrite::missing;
  } else if (watched.looked_up) {
    seen = now == watched.before ? FileWrite::untouched : FileWrite::written;
  } else {
    // A file under the spellings that were free has come since.
    const std::string_view spelling =
        std::string_view(mapped.linux_path).substr(mapped.linux_path.rfind('/') + 1);
    seen = spelling == watched.lower || spelling == watched.exact || written_under(spelling)
               ? FileWrite::written
               : FileWrite::untouched;
  }
  end_watch();
  return seen;
}

}  // namespace platform
