#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interpreter/dir/dir_options.h"

namespace veltmora::cmd {

struct Redirection {
  std::string target;  // DOS file name, quotes removed
  bool append = false;

  bool operator==(const Redirection&) const = default;
};

enum class Refusal {
  none,
  empty_command,
  not_dir,
  pipe,
  chaining,
  input_redirection,
  missing_target,
  bad_switch,
  unclosed_quote,
};

struct ParsedCommand {
  // Kept even when the command is refused: the target is still created.
  std::optional<Redirection> redirection;
  Refusal refusal = Refusal::none;
  std::string message;  // why it was refused, for standard error
  std::vector<std::string> patterns;
  DirOptions options;

  bool refused() const { return refusal != Refusal::none; }
};

// Pure: reads the command text given after /C. Never touches the file system.
ParsedCommand parse_command_line(std::string_view text);

}  // namespace veltmora::cmd
