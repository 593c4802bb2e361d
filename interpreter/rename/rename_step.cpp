#include "interpreter/rename/rename_step.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace veltmora::cmd {
namespace {

std::optional<struct stat> stat_of(int directory_fd, const char* name) {
  struct stat info {};
  if (::fstatat(directory_fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  return info;
}

FileIdentity identity_of(const struct stat& info) { return {info.st_dev, info.st_ino}; }

// The no-replace rename, or its two-call fallback: 0 or an errno value.
int rename_no_replace(int directory_fd, const char* from, const char* to, bool directory) {
  if (::renameat2(directory_fd, from, directory_fd, to, RENAME_NOREPLACE) == 0) return 0;
  const int error = errno;
  if (error != EINVAL && error != ENOSYS) return error;
  return rename_without_replacing(directory_fd, from, to, directory);
}

// An empty directory that no step moves, where a two-call rename of a
// directory made it and was cut: it holds nothing, so it goes.
bool remove_if_left_empty(int directory_fd, const char* name, const struct stat& info,
                          const UndoContext& context) {
  return S_ISDIR(info.st_mode) && !context.moved_by_list(identity_of(info)) &&
         ::unlinkat(directory_fd, name, AT_REMOVEDIR) == 0;
}

}  // namespace

int rename_without_replacing(int directory_fd, const char* from, const char* to, bool directory) {
  if (directory) {
    if (::mkdirat(directory_fd, to, 0700) != 0) return errno;
    if (::renameat(directory_fd, from, directory_fd, to) != 0) {
      const int error = errno;
      ::unlinkat(directory_fd, to, AT_REMOVEDIR);  // only ever removes it while empty
      return error;
    }
    return 0;
  }
  if (::linkat(directory_fd, from, directory_fd, to, 0) != 0) return errno;
  if (::unlinkat(directory_fd, from, 0) != 0) {
    const int error = errno;
    ::unlinkat(directory_fd, to, 0);
    return error;
  }
  return 0;
}

StepResult rename_step(int directory_fd, const char* from, const char* to,
                       const FileIdentity& identity) {
  const auto info = stat_of(directory_fd, from);
  if (!info) return {errno == ENOENT ? StepOutcome::not_there : StepOutcome::failed, errno};
  if (identity_of(*info) != identity) return {StepOutcome::other_file, 0};
  const bool directory = S_ISDIR(info->st_mode);
  const int error = rename_no_replace(directory_fd, from, to, directory);
  if (error == 0) return {StepOutcome::done, 0, directory};
  if (error == EEXIST || error == ENOTEMPTY) return {StepOutcome::target_taken, error};
  return {StepOutcome::failed, error};
}

UndoResult undo_step(int directory_fd, const std::string& from, const std::string& to,
                     const FileIdentity& identity, const UndoContext& context) {
  const auto now = stat_of(directory_fd, from.c_str());
  if (!now && errno != ENOENT) return {UndoOutcome::failed, errno};
  const bool ours = now && identity_of(*now) == identity;
  bool replaced = false;
  if (!ours) {
    if (context.still_before(identity)) {
      if (now) remove_if_left_empty(directory_fd, from.c_str(), *now, context);
      return {UndoOutcome::not_done};
    }
    if (!now) return {UndoOutcome::gone};
    // An editor saves by writing a new file and renaming it over the old
    // one: a regular file that no step moves stands for the file renamed.
    if (!S_ISREG(now->st_mode) || context.moved_by_list(identity_of(*now)))
      return {UndoOutcome::other_file};
    replaced = true;
  }
  const bool directory = S_ISDIR(now->st_mode);
  const UndoOutcome done = replaced ? UndoOutcome::replaced_taken_back : UndoOutcome::taken_back;
  int error = rename_no_replace(directory_fd, from.c_str(), to.c_str(), directory);
  if (error == EEXIST || error == ENOTEMPTY) {
    const auto there = stat_of(directory_fd, to.c_str());
    if (there && ours && identity_of(*there) == identity) {
      // Both names hold the file: a two-call rename was cut after its link.
      if (::unlinkat(directory_fd, from.c_str(), 0) == 0) return {done, 0, directory};
      return {UndoOutcome::failed, errno, directory};
    }
    if (!there || !remove_if_left_empty(directory_fd, to.c_str(), *there, context))
      return {UndoOutcome::old_name_taken, error, directory};
    error = rename_no_replace(directory_fd, from.c_str(), to.c_str(), directory);
  }
  if (error == 0) return {done, 0, directory};
  if (error == EEXIST || error == ENOTEMPTY) return {UndoOutcome::old_name_taken, error, directory};
  return {UndoOutcome::failed, error, directory};
}

}  // namespace veltmora::cmd
