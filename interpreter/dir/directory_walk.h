#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "interpreter/dir/dir_options.h"
#include "interpreter/dir/listing.h"
#include "interpreter/dir/name_pattern.h"

namespace veltmora::cmd {

// A directory to read and the patterns its names are matched against.
struct Root {
  std::string linux_path;
  std::vector<NamePattern> patterns;
};

struct Collected {
  Listing listing;
  std::vector<std::string> warnings;  // for standard error, already printable
};

// Reads the roots (each once) into one listing in output order: without /s,
// root by root in the given order; with /s, each directory's own entries
// then its subdirectories in name order, depth first.
Collected collect_listing(std::vector<Root> roots, const DirOptions& options);

}  // namespace veltmora::cmd
