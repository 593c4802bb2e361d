#include "interpreter/rename/undo_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <unordered_map>
#include <unordered_set>

#include "common/posix/directory_flock.h"
#include "interpreter/lists/list_exit.h"
#include "interpreter/lists/run_output.h"
#include "interpreter/rename/rename_step.h"
#include "interpreter/rename/undo_steps.h"
#include "interpreter/shell/dos_path.h"
#include "interpreter/shell/error_text.h"
#include "interpreter/shell/output.h"
#include "interpreter/shell/printable.h"

namespace veltmora::cmd {
namespace {

std::string_view parent_of(std::string_view source) {
  return source.substr(0, source.find_last_of('\\'));
}

// An undo list names each file by a full DOS path as the run left it; its
// directories are looked up again after a step that renamed one.
class UndoPlaces {
 public:
  explicit UndoPlaces(const ListTree& tree) : tree_(tree) {}
  ~UndoPlaces() { forget(); }
  UndoPlaces(const UndoPlaces&) = delete;
  UndoPlaces& operator=(const UndoPlaces&) = delete;

  // The directory open, or -1 when the path leads nowhere in the tree.
  int find(std::string_view source) {
    const std::string_view parent = parent_of(source);
    const auto [slot, inserted] = places_.try_emplace(std::string(parent), -1);
    if (inserted) {
      const auto path = split_dos_path(source);
      if (path) slot->second = tree_.find_directory(*path, path->parts.size() - 1).fd;
    }
    return slot->second;
  }

  void forget() {
    for (const auto& [text, fd] : places_)
      if (fd >= 0) ::close(fd);
    places_.clear();
    tree_.forget();
  }

 private:
  const ListTree& tree_;
  std::unordered_map<std::string, int> places_;
};

std::string_view name_of(std::string_view source) {
  return source.substr(source.find_last_of('\\') + 1);
}

// Every directory of the list locked before the first step; a directory
// another run holds ends the undo before anything moved. The locks stay
// with their directories, renamed or not, until the undo ends.
class UndoLocks {
 public:
  UndoLocks() = default;
  ~UndoLocks() {
    for (const int fd : locks_) ::close(fd);
  }
  UndoLocks(const UndoLocks&) = delete;
  UndoLocks& operator=(const UndoLocks&) = delete;

  // The directory another run holds, or empty.
  std::string lock_all(const RenameList& list, UndoPlaces& places) {
    for (const ListRename& rename : list.renames) {
      const int fd = places.find(rename.source);
      if (fd < 0) continue;
      struct stat info {};
      if (::fstat(fd, &info) != 0 || !locked_.insert({info.st_dev, info.st_ino}).second) continue;
      const int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
      if (held < 0) continue;
      locks_.push_back(held);
      if (posix::flock_directory(held) == posix::DirectoryFlock::held_elsewhere)
        return std::string(parent_of(rename.source));
    }
    return {};
  }

 private:
  std::unordered_set<FileIdentity> locked_;
  std::vector<int> locks_;
};

}  // namespace

int run_undo(const RenameList& list, const ListTree& tree, bool dry_run) {
  std::vector<ListProblem> problems;
  for (const ListRename& rename : list.renames) {
    const auto path = split_dos_path(rename.source);
    if (!path || !path->absolute || path->parts.empty() || path->ends_in_separator)
      problems.push_back({rename.line, "Kein voller Pfad - " + printable(rename.source)});
  }
  if (!problems.empty()) {
    report_refusal(std::move(problems));
    return list_exit::refused;
  }
  if (dry_run) {
    show_undo_plan(list);
    return list_exit::done;
  }
  UndoPlaces places(tree);
  UndoLocks locks;
  if (const std::string busy = locks.lock_all(list, places); !busy.empty()) {
    say(error_text(EACCES) + " - " + printable(busy) + ": dort arbeitet schon ein anderer Lauf");
    say("Nichts umbenannt");
    return list_exit::refused;
  }
  UndoMachine machine;
  machine.take_back = [&](const ListRename& rename, const FileIdentity& identity,
                          const UndoContext& context) {
    const int fd = places.find(rename.source);
    if (fd < 0) return UndoResult{UndoOutcome::failed, ENOTDIR};
    const UndoResult result = undo_step(fd, std::string(name_of(rename.source)),
                                        std::string(rename.target), identity, context);
    const bool moved = result.outcome == UndoOutcome::taken_back ||
                       result.outcome == UndoOutcome::replaced_taken_back;
    // A directory renamed back changes the paths below it.
    if (moved && result.directory) places.forget();
    return result;
  };
  machine.at_old_name = [&](const ListRename& rename, const FileIdentity& identity) {
    const int fd = places.find(rename.source);
    struct stat info {};
    return fd >= 0 &&
           ::fstatat(fd, std::string(rename.target).c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           FileIdentity{info.st_dev, info.st_ino} == identity;
  };
  return run_undo_steps(list, machine);
}

}  // namespace veltmora::cmd
