#include "interpreter/rename/undo_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "interpreter/lists/list_file.h"
#include "interpreter/rename/undo_text.h"
#include "interpreter/shell/dos_path.h"
#include "interpreter/shell/error_text.h"
#include "interpreter/shell/output.h"

namespace veltmora::cmd {
namespace {

// The undo list is written under this name first, then linked. One name
// is enough: no other run writes there while this one holds the directory's
// lock, so the next run finds what a killed one left without a search.
constexpr std::string_view side_file_name = ".veltmora-cmd-undo";

std::string dos_directory_of(const std::string& directory) {
  std::string path = dos_display_path(directory);
  if (!path.ends_with('\\')) path += '\\';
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
void remove_side_file(const std::string& side) {
  struct stat info {};
  if (::lstat(side.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(side.c_str());
}

// The undo list, made while it is written in pieces of 1 MiB from one
// block: a long one never stands in memory whole, as each new page of it
// would cost more than its bytes' write. False, with errno set, when a
// write fails.
bool write_undo_text(int fd, const RenamePlan& plan) {
  constexpr std::size_t piece = std::size_t{1} << 20;
  std::vector<std::string> directories(plan.directories.size());
  std::string text;
  text.reserve(piece + 1024);
  text += undo_list_head();
  std::string new_path;
  for (std::size_t at = plan.steps.size(); at-- > 0;) {
    const PlanStep& step = plan.steps[at];
    std::string& directory = directories[step.directory];
    if (directory.empty()) directory = dos_directory_of(plan.directories[step.directory].path);
    new_path.assign(directory);
    new_path += step.to;
    add_undo_step(text, step.identity, new_path, step.from);
    if (text.size() >= piece) {
      if (!write_all(fd, text)) return false;
      text.clear();
    }
  }
  return write_all(fd, text);
}

}  // namespace

UndoListWritten write_undo_list(const std::vector<std::string>& names, const RenamePlan& plan) {
  const std::string directory = directory_of(names.front());
  const std::string side = directory + "/" + std::string(side_file_name);
  remove_side_file(side);
  const int fd = ::open(side.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return {{}, "Rückgängig-Liste nicht anlegbar - " + error_text(errno)};
  const bool written = write_undo_text(fd, plan) && ::fsync(fd) == 0;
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
