#pragma once

#include <string>

#include "interpreter/lists/list_options.h"

namespace veltmora::cmd {

// Reads the list file at `path` and runs it in the list's own directory: a
// list of renames, or of programs.
int run_list_file(const std::string& path, const ListOptions& options);

}  // namespace veltmora::cmd
