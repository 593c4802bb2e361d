#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace test_support {

// A named pipe that the test holds open at both ends: a program that reads
// it never meets its end while the test lives, and waits for more bytes
// rather than finishing. So a test can stop a program in the middle of its
// input, however fast the machine.
class HeldFifo {
 public:
  explicit HeldFifo(const std::string& path);
  ~HeldFifo();
  HeldFifo(const HeldFifo&) = delete;
  HeldFifo& operator=(const HeldFifo&) = delete;

  // Less than the pipe holds (64 KiB) at a time, or it waits for the reader.
  void write(std::string_view bytes) const;
  // The bytes written and not yet read.
  size_t unread() const;

 private:
  int fd_ = -1;
};

}  // namespace test_support
