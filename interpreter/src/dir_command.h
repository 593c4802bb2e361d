#pragma once

#include <string>
#include <vector>

#include "dir_options.h"
#include "listing.h"

namespace veltmora::cmd {

struct DirOutcome {
  Listing listing;                    // sorted; see write_listing
  std::vector<std::string> messages;  // for standard error
  int exit_code = 0;                  // see exit_codes.h
};

// Carries out dir with the given patterns (DOS paths) relative to `cwd`.
DirOutcome run_dir(const std::vector<std::string>& patterns, const DirOptions& options,
                   const std::string& cwd);

}  // namespace veltmora::cmd
