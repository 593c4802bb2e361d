#include "tests/support/held_fifo.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace test_support {

HeldFifo::HeldFifo(const std::string& path) {
  if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed: " + path);
  // Read and write at once: the open does not wait for a reader, and the
  // pipe never reaches its end. Not inherited by the program under test.
  fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0) throw std::runtime_error("cannot open " + path);
}

HeldFifo::~HeldFifo() { ::close(fd_); }

void HeldFifo::write(std::string_view bytes) const {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::runtime_error("write to the pipe failed");
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

size_t HeldFifo::unread() const {
  int count = 0;
  if (::ioctl(fd_, FIONREAD, &count) != 0) throw std::runtime_error("FIONREAD failed");
  return static_cast<size_t>(count);
}

}  // namespace test_support
