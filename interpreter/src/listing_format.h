#pragma once

#include "dir_options.h"
#include "listing.h"

namespace veltmora::cmd {

// Writes the listing's bytes to fd: CR LF after every line. Bare form is
// one name per line (with /s its full DOS path); otherwise a block per
// directory. False when a write fails.
bool write_listing(int fd, const Listing& listing, const DirOptions& options);

}  // namespace veltmora::cmd
