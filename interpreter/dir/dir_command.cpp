/*
 * Turns the path arguments of dir into directories with name patterns, then lists them.
 * find_dir_roots resolves each argument against the working directory and merges those that land
 * in the same directory; run_dir has the result read, sorts it where the walk has not, and settles
 * messages and exit code. A refusal from the first step travels inside DirRoots and takes effect
 * in the second.
 */
#include "interpreter/dir/dir_command.h"

#include <map>
#include <optional>

#include "interpreter/dir/directory_walk.h"
#include "interpreter/dir/exit_codes.h"
#include "interpreter/dir/listing_order.h"
#include "interpreter/dir/name_pattern.h"
#include "interpreter/shell/dos_path.h"
#include "interpreter/shell/printable.h"

namespace veltmora::cmd {
namespace {

struct Target {
  std::string directory;
  NamePattern pattern;
};

// Where one dir argument points: a directory and the names to match there.
// Empty when a directory on the way does not exist.
std::optional<Target> resolve_target(const DosPath& path, const std::string& cwd) {
  const std::string start = path.absolute ? "/" : cwd;
  const std::vector<std::string>& parts = path.parts;
  // With no final name to match, as in "docs\", the whole path is the directory and "*" takes
  // everything in it. Past this branch parts is not empty, so size() - 1 cannot wrap.
  if (path.ends_in_separator || parts.empty()) {
    auto directory = resolve_directory(start, parts, parts.size());
    if (!directory) return std::nullopt;
    return Target{std::move(*directory), compile_name_pattern("*")};
  }
  auto directory = resolve_directory(start, parts, parts.size() - 1);
  if (!directory) return std::nullopt;
  const std::string& last = parts.back();
  if (last == "." || last == "..") {
    auto named = resolve_directory(*directory, {last}, 1);
    return Target{std::move(*named), compile_name_pattern("*")};
  }
  if (!has_wildcards(last)) {
    // A plain name that is a directory lists that directory's contents.
    if (const auto spelling = find_spelling(*directory, last)) {
      std::string named = join_linux_path(*directory, *spelling);
      if (is_directory(named)) return Target{std::move(named), compile_name_pattern("*")};
    }
  }
  return Target{std::move(*directory), compile_name_pattern(last)};
}

}  // namespace

DirRoots find_dir_roots(const std::vector<std::string>& patterns, const std::string& cwd) {
  DirRoots found;
  const std::vector<std::string> all = {"*"};
  std::map<std::string, std::size_t> root_of_directory;
  for (const std::string& text : patterns.empty() ? all : patterns) {
    const auto path = split_dos_path(text);
    if (!path) {
      found.refusal = "Ungültiges Laufwerk - " + printable(text);
      return found;
    }
    auto target = resolve_target(*path, cwd);
    if (!target) continue;
    // The map holds indices, which stay valid while roots grows. "*.c" and "*.h" in one directory
    // both get index 0: one root with two patterns, read once.
    const auto [place, added] =
        root_of_directory.try_emplace(target->directory, found.roots.size());
    if (added) found.roots.push_back(Root{target->directory, {}});
    found.roots[place->second].patterns.push_back(std::move(target->pattern));
  }
  return found;
}

DirOutcome run_dir(DirRoots roots, const DirOptions& options) {
  DirOutcome outcome;
  if (roots.refusal) {
    outcome.messages.push_back(std::move(*roots.refusal));
    outcome.exit_code = exit_code::refused;
    return outcome;
  }
  Collected collected = collect_listing(std::move(roots.roots), options);
  Listing& listing = collected.listing;
  // A recursive walk has already sorted each directory's entries; sorting again across directories
  // would break its depth-first order.
  if (options.order && !options.recursive) {
    if (options.bare) {
      sort_entries(listing, 0, listing.entries.size(), *options.order);
    } else {
      // Entries of one directory stand together, so each run is sorted by itself. i goes one past
      // the last entry to close the final run: directories 0, 0, 1 are sorted as [0, 2) and [2,
      // 3).
      std::size_t first = 0;
      for (std::size_t i = 1; i <= listing.entries.size(); ++i) {
        if (i == listing.entries.size() ||
            listing.entries[i].directory != listing.entries[first].directory) {
          sort_entries(listing, first, i, *options.order);
          first = i;
        }
      }
    }
  }
  outcome.messages = std::move(collected.warnings);
  if (listing.entries.empty()) {
    outcome.messages.emplace_back("Datei nicht gefunden");
    outcome.exit_code = exit_code::nothing_found;
    return outcome;
  }
  outcome.listing = std::move(listing);
  outcome.exit_code = exit_code::listed;
  return outcome;
}

}  // namespace veltmora::cmd
