#pragma once

#include <string>
#include <variant>

#include "interpreter/dir/command_line.h"

namespace veltmora::cmd {

struct RedirectionFailure {
  std::string message;
};

// Where the target goes: its directory, found, and its name as typed.
struct TargetPlace {
  std::string directory;
  std::string name;

  // A new file is created in lower case, as DOS creates files.
  std::string new_spelling() const;
};

// Checks the target's path and finds its directory, relative to `cwd`.
// Nothing is created.
std::variant<TargetPlace, RedirectionFailure> place_redirection(const Redirection& redirection,
                                                                const std::string& cwd);

// The spelling the target is opened in: an entry's, found ignoring case
// (reading the directory when neither the typed nor the lower-case spelling
// exists), else the new one.
std::string find_target_spelling(const TargetPlace& place);

// Opens (creating or truncating for '>') the target in `spelling`, an
// entry's spelling or the new one. Returns the open file descriptor.
std::variant<int, RedirectionFailure> open_redirection(const Redirection& redirection,
                                                       const TargetPlace& place,
                                                       const std::string& spelling);

}  // namespace veltmora::cmd
