#pragma once

#include <string>

#include "interpreter/lists/list_exit.h"
#include "interpreter/lists/list_file.h"
#include "interpreter/lists/list_tree.h"
#include "interpreter/rename/plan_text.h"
#include "interpreter/rename/rename_plan.h"

namespace veltmora::cmd {

struct ListRunOptions {
  bool dry_run = false;
  std::string list_path;  // where the undo list goes beside; empty for a single /C ren
};

// Checks the whole list against `tree` and carries it out, with messages on
// standard error and the plan or the summary on standard output. Returns the
// exit status.
int run_rename_list(const RenameList& list, const ListTree& tree, const ListRunOptions& options);

// The list's directory at the top of its plan.
PlanTop plan_top(const ListTree& tree);

// The part after the check: the dry run's plan, or the undo list and then
// each step in turn, every one of them no-clobber and identity-checked.
int carry_out_plan(const RenamePlan& plan, const ListTree& tree, const ListRunOptions& options);

}  // namespace veltmora::cmd
