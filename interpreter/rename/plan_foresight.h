#pragma once

#include <vector>

#include "interpreter/lists/list_file.h"
#include "interpreter/rename/rename_plan.h"

namespace veltmora::cmd {

// What would stop a checked plan part way, told before anything moves: a new
// name longer than its directory's file system allows, a directory the run
// may not write in or search, and a file that the sticky bit of its
// directory keeps from being renamed by this user.
std::vector<ListProblem> foreseen_problems(const RenamePlan& plan);

}  // namespace veltmora::cmd
