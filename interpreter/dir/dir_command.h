#pragma once

#include <optional>
#include <string>
#include <vector>

#include "interpreter/dir/dir_options.h"
#include "interpreter/dir/directory_walk.h"
#include "interpreter/dir/listing.h"

namespace veltmora::cmd {

struct DirOutcome {
  Listing listing;                    // sorted; see write_listing
  std::vector<std::string> messages;  // for standard error
  int exit_code = 0;                  // see exit_codes.h
};

// The directories one dir reads, each once with its patterns, in the order
// of the patterns.
struct DirRoots {
  std::vector<Root> roots;
  std::optional<std::string> refusal;  // a pattern names another drive; for standard error
};

// Finds the directories of the patterns (DOS paths) relative to `cwd`.
DirRoots find_dir_roots(const std::vector<std::string>& patterns, const std::string& cwd);

// Carries out dir over the roots.
DirOutcome run_dir(DirRoots roots, const DirOptions& options);

}  // namespace veltmora::cmd
