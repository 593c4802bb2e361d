#pragma once

#include <string>

#include "dir_options.h"
#include "listing.h"

namespace veltmora::cmd {

// The listing's bytes: CR LF after every line. Bare form is one name per
// line (with /s its full DOS path); otherwise a block per directory.
std::string format_listing(const Listing& listing, const DirOptions& options);

}  // namespace veltmora::cmd
