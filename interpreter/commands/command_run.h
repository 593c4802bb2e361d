#pragma once

#include <string>
#include <string_view>

#include "interpreter/lists/list_options.h"

namespace veltmora::cmd {

namespace command_exit {
constexpr int done = 0;           // every program ended with status 0
constexpr int refused = 1;        // the list was refused, nothing ran
constexpr int failed = 2;         // a program failed, or could not be started
constexpr int interrupted = 130;  // a signal stopped the run
}  // namespace command_exit

// Checks the whole list of programs (the bytes of the file at `list_path`)
// and runs it, each program in `directory`, the list's own (its real path);
// messages go to standard error. Returns the exit status.
int run_command_list(std::string_view bytes, const std::string& list_path,
                     const std::string& directory, const ListOptions& options);

}  // namespace veltmora::cmd
