#pragma once

#include <optional>
#include <vector>

#include "interpreter/lists/list_file.h"

namespace veltmora::cmd {

// Where a checked rename list ends before its first step, on every machine:
// refused with every problem of the list and of the plan, stopped by a
// signal, or nothing to rename. The exit status then; none when the steps
// are to be taken.
std::optional<int> end_before_steps(const RenameList& list,
                                    const std::vector<ListProblem>& plan_problems, bool no_steps);

}  // namespace veltmora::cmd
