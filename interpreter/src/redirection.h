#pragma once

#include <string>
#include <variant>

#include "command_line.h"

namespace veltmora::cmd {

struct RedirectionFailure {
  std::string message;
};

// Opens (creating or truncating for '>') the target, relative to `cwd`.
// Returns the open file descriptor.
std::variant<int, RedirectionFailure> open_redirection(const Redirection& redirection,
                                                       const std::string& cwd);

}  // namespace veltmora::cmd
