#include "interpreter/rename/undo_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "interpreter/lists/list_file.h"
#include "interpreter/rename/undo_text.h"
#include "interpreter/shell/dos_path.h"
#include "interpreter/shell/error_text.h"
#include "interpreter/shell/output.h"

namespace veltmora::cmd {
namespace {

// The undo list is written under a name of this form first, then linked.
constexpr std::string_view side_file_prefix = ".veltmora-cmd-";

std::string dos_path_of(const std::string& directory, std::string_view name) {
  std::string path = dos_display_path(directory);
  if (!path.ends_with('\\')) path += '\\';
  path += name;
  return path;
}

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool sync_directory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

// Puts the finished side file under `name`, or says EEXIST when that is taken.
int publish(const std::string& side, const std::string& name) {
  if (::link(side.c_str(), name.c_str()) == 0) return 0;
  if (errno == EEXIST) return EEXIST;
  // A file system without hard links: the no-replace rename does the same.
  if (::renameat2(AT_FDCWD, side.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) return 0;
  return errno;
}

// What a run killed while it wrote its undo list left: no other run there
// can be writing one while this one holds the directory's lock.
void remove_side_files(const std::string& directory) {
  const int directory_fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory_fd < 0) return;
  const int reading = ::openat(directory_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = reading < 0 ? nullptr : ::fdopendir(reading);
  if (dir == nullptr) {
    if (reading >= 0) ::close(reading);
    ::close(directory_fd);
    return;
  }
  std::vector<std::string> leftovers;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() == side_file_prefix.size() + 6 && name.starts_with(side_file_prefix))
      leftovers.emplace_back(name);
  }
  ::closedir(dir);
  for (const std::string& name : leftovers) {
    struct stat info {};
    if (::fstatat(directory_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode))
      ::unlinkat(directory_fd, name.c_str(), 0);
  }
  ::close(directory_fd);
}

}  // namespace

std::string undo_list_text(const RenamePlan& plan) {
  std::string text;
  text.reserve(plan.steps.size() * 64);
  text += undo_list_head();
  for (auto step = plan.steps.rbegin(); step != plan.steps.rend(); ++step)
    add_undo_step(text, step->identity,
                  dos_path_of(plan.directories[step->directory].path, step->to), step->from);
  return text;
}

UndoListWritten write_undo_list(const std::vector<std::string>& names, std::string_view text) {
  const std::string directory = directory_of(names.front());
  remove_side_files(directory);
  std::string side = directory + "/" + std::string(side_file_prefix) + "XXXXXX";
  const int fd = ::mkostemp(side.data(), O_CLOEXEC);
  if (fd < 0) return {{}, "Rückgängig-Liste nicht anlegbar - " + error_text(errno)};
  const bool written = write_all(fd, text) && ::fsync(fd) == 0;
  const int write_error = errno;
  ::close(fd);
  if (!written) {
    ::unlink(side.c_str());
    return {{}, "Rückgängig-Liste nicht schreibbar - " + error_text(write_error)};
  }
  for (const std::string& name : names) {
    const int error = publish(side, name);
    if (error == EEXIST) continue;
    ::unlink(side.c_str());
    if (error != 0) return {{}, "Rückgängig-Liste nicht anlegbar - " + error_text(error)};
    if (!sync_directory(directory))
      return {{}, "Rückgängig-Liste nicht schreibbar - " + error_text(errno)};
    return {name, {}};
  }
  ::unlink(side.c_str());
  return {{}, "Keine freie Endung für die Rückgängig-Liste (.und, .u01 bis .u99)"};
}

}  // namespace veltmora::cmd
