#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/names/case_blind_lookup.h"
#include "common/names/linux_path.h"

namespace veltmora::cmd {

// A DOS path taken apart: drive C: is the Linux root and the only drive.
struct DosPath {
  bool absolute = false;           // began with '\' (after any drive)
  std::vector<std::string> parts;  // between backslashes; empty parts dropped
  bool ends_in_separator = false;  // "sub\", "\", "C:" or "" name a directory
};

// Whether a name in a list is a DOS path rather than a bare name: it holds
// a `\` or begins with a drive.
bool is_dos_path(std::string_view name);

// Whether the path ends in a name of an entry: not in a separator, nor in
// "." or "..".
bool names_an_entry(const DosPath& path);

// Pure. Empty when the path names a drive other than C:.
std::optional<DosPath> split_dos_path(std::string_view text);

// Linux paths here are absolute and lexical, joined as the program's own
// file services join them.
using names::join_linux_path;
using names::parent_linux_path;

// "/home/user" -> "C:\home\user"; "/" -> "C:\".
std::string dos_display_path(const std::string& linux_path);

// Each part is looked up as the program's own file services look it up.
using names::find_spelling;

// Follows `parts` from `start`, each looked up with find_spelling and each a
// directory; "." stays, ".." goes up (never above "/"). Empty when a part is missing.
std::optional<std::string> resolve_directory(std::string start,
                                             const std::vector<std::string>& parts,
                                             std::size_t count);

bool is_directory(const std::string& linux_path);

}  // namespace veltmora::cmd
