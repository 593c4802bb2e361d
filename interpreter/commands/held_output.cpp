/*
 * Keeps a program's output in memory up to a limit and then in a temporary file, until it is
 * written out in the order it came. Once a file is open, memory stays empty and new bytes go
 * straight to the file.
 */
#include "interpreter/commands/held_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "interpreter/shell/output.h"

namespace veltmora::cmd {
namespace {

std::string temporary_directory() {
  const char* set = std::getenv("TMPDIR");
  return set != nullptr && *set != '\0' ? set : "/tmp";
}

int open_temporary_file() {
  const std::string directory = temporary_directory();
  const int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // Kernels that do not know O_TMPFILE may answer EISDIR; other errors would meet a named file
  // too.
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR)) return fd;
  // A file system without unnamed files: a named one, removed at once.
  std::string name = directory + "/veltmora-cmd-XXXXXX";
  const int named = ::mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) ::unlink(name.c_str());
  return named;
}

}  // namespace

HeldOutput::~HeldOutput() {
  if (file_ >= 0) ::close(file_);
}

bool HeldOutput::spill() {
  file_ = open_temporary_file();
  if (file_ >= 0 && write_all(file_, memory_)) {
    // The swap gives the memory back, which clear() need not do.
    std::string().swap(memory_);
    return true;
  }
  // Memory still holds the earlier bytes here, so write_to can deliver them.
  if (file_ >= 0) ::close(file_);
  file_ = -1;
  return false;
}

bool HeldOutput::hold(std::string_view bytes) {
  if (lost_) return false;
  if (file_ < 0 && memory_.size() + bytes.size() <= memory_limit) {
    memory_.append(bytes);
    return true;
  }
  if ((file_ >= 0 || spill()) && write_all(file_, bytes)) return true;
  // Stays set, so that no later bytes follow a gap.
  lost_ = true;
  return false;
}

void HeldOutput::write_to(int fd) {
  write_all(fd, memory_);
  std::string().swap(memory_);
  if (file_ < 0) return;
  // Writing left the offset at the end of the file.
  if (::lseek(file_, 0, SEEK_SET) == 0) {
    char buffer[1 << 16];
    for (;;) {
      const ssize_t got = ::read(file_, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      write_all(fd, std::string_view(buffer, static_cast<std::size_t>(got)));
    }
  }
  ::close(file_);
  file_ = -1;
}

}  // namespace veltmora::cmd
