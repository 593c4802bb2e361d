#pragma once

#include <string>

#include "interpreter/dir/command_line.h"

namespace veltmora::cmd {

// Carries out one parsed dir command in `cwd`: its redirection target
// opened first, the listing, its messages on standard error. Returns the
// exit status (exit_codes.h).
int run_dir_command(const ParsedCommand& parsed, const std::string& cwd);

}  // namespace veltmora::cmd
