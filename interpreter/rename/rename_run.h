#pragma once

#include <functional>
#include <string>

#include "interpreter/lists/list_exit.h"
#include "interpreter/lists/list_file.h"
#include "interpreter/lists/list_tree.h"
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

// Terminal sequences that tell old names from new ones; none for plain text.
struct PlanColours {
  std::string old_name;
  std::string new_name;
  std::string plain;
};

// The dry run's plan: the tree's directory once, a line "old" -> "new" for
// each step, then the count, handed to `write` in pieces so that a long plan
// is never held whole.
void write_plan(const RenamePlan& plan, const ListTree& tree, const PlanColours& colours,
                const std::function<void(const std::string&)>& write);
// The same plan as one text, for a plan shown through a pager.
std::string plan_text(const RenamePlan& plan, const ListTree& tree,
                      const PlanColours& colours = {});

// The part after the check: the dry run's plan, or the undo list and then
// each step in turn, every one of them no-clobber and identity-checked.
int carry_out_plan(const RenamePlan& plan, const ListTree& tree, const ListRunOptions& options);

}  // namespace veltmora::cmd
