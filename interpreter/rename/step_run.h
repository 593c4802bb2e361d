#pragma once

#include <functional>
#include <string>

#include "interpreter/rename/rename_plan.h"
#include "interpreter/rename/rename_step.h"

namespace veltmora::cmd {

// The steps of a checked plan in turn, each taken by `take` (the machine's
// rename, only while the file is the one checked and never over another
// name), with the progress line and the count at the end. A stop request
// ends the run between two steps, and a step that fails ends it there; the
// hint then names `undo_name`, the undo list written before the first step,
// where there is one. `shown_from` is a step's old name as messages show
// it. Returns the exit status.
int run_steps(const RenamePlan& plan, const std::string& undo_name,
              const std::function<StepResult(const PlanStep&)>& take,
              const std::function<std::string(const PlanStep&)>& shown_from);

}  // namespace veltmora::cmd
