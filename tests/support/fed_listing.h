#pragma once

#include <functional>
#include <string>

#include "tests/support/held_fifo.h"

namespace test_support {

// A listing of numbered names that the program reads through a pipe the
// test holds open: the run cannot reach its end, so a signal or a key sent
// while it runs lands in the middle of it, on a slow machine or a fast one.
class FedListing {
 public:
  FedListing(const std::string& path, std::string (*name_of)(int));

  // Names in batches, each once the run has read the last, until the
  // condition holds; false after 20 seconds without it.
  bool feed_until(const std::function<bool()>& done, int batch);
  // The names fed so far.
  int names() const { return names_; }

 private:
  HeldFifo fifo_;
  std::string (*name_of_)(int);
  int names_ = 0;
};

// The size of a file, 0 while it is missing.
long long file_size(const std::string& path);

}  // namespace test_support
