#pragma once

#include "interpreter/dir/dir_options.h"
#include "interpreter/dir/listing.h"

namespace veltmora::cmd {

// Where the listing goes: a terminal gets every line escaped
// (printable_listing), anything else the bytes.
struct ListingTarget {
  int fd = -1;
  bool terminal = false;
  bool utf8_terminal = false;
};

// Writes the listing's bytes: CR LF after every line. Bare form is one name
// per line (with /s its full DOS path); otherwise a block per directory.
// False when a write fails.
bool write_listing(const ListingTarget& target, const Listing& listing, const DirOptions& options);

}  // namespace veltmora::cmd
