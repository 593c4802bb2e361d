#include "common/posix/directory_flock.h"

#include <sys/file.h>

#include <cerrno>

namespace posix {

DirectoryFlock flock_directory(int directory_fd) {
  if (::flock(directory_fd, LOCK_EX | LOCK_NB) == 0) return DirectoryFlock::taken;
  return errno == EWOULDBLOCK ? DirectoryFlock::held_elsewhere : DirectoryFlock::unsupported;
}

}  // namespace posix
