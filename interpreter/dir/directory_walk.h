#pragma once

#include <functional>
#include <optional>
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
  bool stopped = false;               // the target could not be opened; nothing more was read
};

// A redirection target in the first root, neither as typed nor in lower
// case there: the read of that root finds its other spellings, so that the
// directory is read once.
struct TargetWatch {
  std::string name;  // as typed
  // Called once that read is done, with the first in byte order of the
  // names equal to `name` ignoring the case of A-Z, or none for a new file.
  // Gives the name it opened, or none when the opening failed.
  std::function<std::optional<std::string>(const std::optional<std::string>& seen)> open;
};

// Whether a watch for `name` in `directory` is taken: the listing is sorted
// (a new entry's place in the directory's own order is unknown), not /s,
// its first root is that directory, and the name fits on a line.
bool can_watch(const std::vector<Root>& roots, const DirOptions& options,
               const std::string& directory, std::string_view name);

// Reads the roots (each once) into one listing in output order: without /s,
// root by root in the given order; with /s, each directory's own entries
// then its subdirectories in name order, depth first. With a watch, the
// names that may be the target are looked at once it is open, as if it had
// been opened before the read; a new one is listed too.
Collected collect_listing(std::vector<Root> roots, const DirOptions& options,
                          const TargetWatch* watch);

}  // namespace veltmora::cmd
