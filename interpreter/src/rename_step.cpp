#include "rename_step.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace veltmora::cmd {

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

StepResult rename_step(int directory_fd, const std::string& from, const std::string& to,
                       const FileIdentity& identity) {
  struct stat info {};
  if (::fstatat(directory_fd, from.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
    return {errno == ENOENT ? StepOutcome::not_there : StepOutcome::failed, errno};
  if (FileIdentity{info.st_dev, info.st_ino} != identity) return {StepOutcome::other_file, 0};
  int error = 0;
  if (::renameat2(directory_fd, from.c_str(), directory_fd, to.c_str(), RENAME_NOREPLACE) != 0) {
    error = errno;
    if (error == EINVAL || error == ENOSYS)
      error =
          rename_without_replacing(directory_fd, from.c_str(), to.c_str(), S_ISDIR(info.st_mode));
  }
  if (error == 0) return {StepOutcome::done, 0, S_ISDIR(info.st_mode)};
  if (error == EEXIST || error == ENOTEMPTY) return {StepOutcome::target_taken, error};
  return {StepOutcome::failed, error};
}

}  // namespace veltmora::cmd
