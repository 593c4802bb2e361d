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
#include "interpreter/rename/run_texts.h"
#include "interpreter/shell/dos_path.h"
#include "interpreter/shell/error_text.h"
#include "interpreter/shell/output.h"
#include "interpreter/shell/printable.h"
#include "interpreter/shell/stop_request.h"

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

class UndoRun final : public UndoContext {
 public:
  UndoRun(const RenameList& list, const ListTree& tree) : list_(list), places_(tree) {
    for (std::size_t i = 0; i < list.renames.size(); ++i) {
      moved_.insert(list.renames[i].identity);
      steps_of_[list.renames[i].identity].push_back(i);
    }
  }

  bool moved_by_list(const FileIdentity& identity) const override {
    return moved_.contains(identity);
  }

  bool still_before(const FileIdentity& identity) const override {
    const auto steps = steps_of_.find(identity);
    if (steps == steps_of_.end()) return false;
    for (const std::size_t i : steps->second) {
      if (i < current_) continue;
      const ListRename& rename = list_.renames[i];
      const int fd = places_.find(rename.source);
      struct stat info {};
      if (fd >= 0 &&
          ::fstatat(fd, std::string(rename.target).c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
          FileIdentity{info.st_dev, info.st_ino} == identity)
        return true;
    }
    return false;
  }

  // Every directory of the list locked before the first step; a directory
  // another run holds ends the undo before anything moved. The locks stay
  // with their directories, renamed or not, until the undo ends.
  std::string lock_all() {
    for (const ListRename& rename : list_.renames) {
      const int fd = places_.find(rename.source);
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

  ~UndoRun() {
    for (const int fd : locks_) ::close(fd);
  }
  UndoRun(const UndoRun&) = delete;
  UndoRun& operator=(const UndoRun&) = delete;

  int run() {
    Progress progress(list_.renames.size());
    for (current_ = 0; current_ < list_.renames.size(); ++current_) {
      if (stop_requested() != 0) {
        progress.finish(summary());
        say("Unterbrochen");
        return list_exit::interrupted;
      }
      progress.step(current_ + 1);
      take_back(list_.renames[current_]);
    }
    progress.finish(summary());
    return left_ == 0 ? list_exit::done : list_exit::stopped;
  }

 private:
  void take_back(const ListRename& rename) {
    const std::string shown = quoted(rename.source) + " -> " + quoted(rename.target);
    const int fd = places_.find(rename.source);
    if (fd < 0) return leave(rename.line, error_text(ENOTDIR) + " - " + shown);
    const UndoResult result = undo_step(fd, std::string(name_of(rename.source)),
                                        std::string(rename.target), rename.identity, *this);
    switch (result.outcome) {
      case UndoOutcome::not_done: return;
      case UndoOutcome::replaced_taken_back:
        // Told once a file, though a swap takes it back in two steps.
        if (replaced_.insert(rename.identity).second)
          say_at(rename.line, run_text::about(run_text::saved_anew, shown));
        break;
      case UndoOutcome::taken_back: break;
      case UndoOutcome::gone:
        return leave(rename.line, run_text::about(run_text::file_gone, shown));
      case UndoOutcome::other_file:
        return leave(rename.line, run_text::about(run_text::other_file_under_new_name, shown));
      case UndoOutcome::old_name_taken:
        return leave(rename.line, run_text::about(run_text::old_name_taken, shown));
      case UndoOutcome::failed:
        return leave(rename.line, run_text::about(error_text(result.error), shown));
    }
    ++taken_back_;
    if (result.directory) places_.forget();
  }

  void leave(std::size_t line, const std::string& message) {
    say_at(line, message);
    ++left_;
  }

  std::string summary() const { return run_text::undo_summary(taken_back_, left_); }

  const RenameList& list_;
  mutable UndoPlaces places_;
  std::unordered_set<FileIdentity> moved_;
  std::unordered_map<FileIdentity, std::vector<std::size_t>> steps_of_;
  std::unordered_set<FileIdentity> locked_;
  std::unordered_set<FileIdentity> replaced_;
  std::vector<int> locks_;
  std::size_t current_ = 0;
  std::size_t taken_back_ = 0;
  std::size_t left_ = 0;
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
    std::string text;
    for (const ListRename& rename : list.renames)
      text += quoted(rename.source) + " -> " + quoted(rename.target) + '\n';
    text += "Jeder Schritt nur, soweit der Lauf ihn getan hat\n";
    show(text);
    return list_exit::done;
  }
  UndoRun undo(list, tree);
  if (const std::string busy = undo.lock_all(); !busy.empty()) {
    say(error_text(EACCES) + " - " + printable(busy) + ": dort arbeitet schon ein anderer Lauf");
    say("Nichts umbenannt");
    return list_exit::refused;
  }
  return undo.run();
}

}  // namespace veltmora::cmd
