#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "interpreter/rename/plan_text.h"
#include "interpreter/rename/rename_plan.h"
#include "interpreter/rename/rename_step.h"

namespace veltmora::cmd {

// The part after the check, on every machine: the dry run's plan, or the
// undo list written beside the list at `list_path` (none for a single
// /C ren; `separators` end its directory) and then the steps in turn, each
// taken by `take` (the machine's rename, only while the file is the one
// checked and never over another name), with the progress line and the
// count at the end. A stop request ends the run between two steps, and a
// step that fails ends it there, with the hint that names the undo list.
// Returns the exit status.
int run_plan(const RenamePlan& plan, const PlanTop& top, bool dry_run, const std::string& list_path,
             std::string_view separators, const std::function<StepResult(const PlanStep&)>& take);

}  // namespace veltmora::cmd
