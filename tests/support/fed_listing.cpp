/*
 * Feeds numbered names into a held-open pipe until a condition holds, adding a batch only when the
 * reader has emptied the pipe.
 */
#include "tests/support/fed_listing.h"

#include <sys/stat.h>

#include <chrono>
#include <thread>

namespace test_support {

FedListing::FedListing(const std::string& path, std::string (*name_of)(int))
    : fifo_(path), name_of_(name_of) {}

bool FedListing::feed_until(const std::function<bool()>& done, int batch) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (fifo_.unread() == 0) {
      std::string bytes;
      // The number carries over between calls: after a first batch of 5, the next name is
      // name_of_(5).
      for (int i = 0; i < batch; ++i) bytes += name_of_(names_++) + "\r\n";
      fifo_.write(bytes);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

long long file_size(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : 0;
}

}  // namespace test_support
