/*
 * Carries one list from its parsed form to an exit status. run_rename_list holds the list's
 * directory locked, then either hands an undo list to run_undo or checks the whole rename list
 * into a plan. Only a plan that passes every gate reaches carry_out_plan, where run_plan calls
 * back into rename_step for each step.
 */
#include "interpreter/rename/rename_run.h"

#include <cerrno>
#include <new>

#include "common/posix/directory_flock.h"
#include "interpreter/lists/name_charset.h"
#include "interpreter/lists/run_output.h"
#include "interpreter/rename/before_steps.h"
#include "interpreter/rename/plan_foresight.h"
#include "interpreter/rename/rename_plan.h"
#include "interpreter/rename/rename_step.h"
#include "interpreter/rename/step_run.h"
#include "interpreter/rename/undo_run.h"
#include "interpreter/shell/dos_path.h"
#include "interpreter/shell/error_text.h"
#include "interpreter/shell/output.h"
#include "interpreter/shell/printable.h"
#include "interpreter/shell/stop_request.h"

namespace veltmora::cmd {

PlanTop plan_top(const ListTree& tree) { return {tree.path(), dos_display_path(tree.path())}; }

int carry_out_plan(const RenamePlan& plan, const ListTree& tree, const ListRunOptions& options) {
  return run_plan(plan, plan_top(tree), options.dry_run, options.list_path, "/",
                  [&](const PlanStep& step) {
                    // The thread sanitizer hands a signal to its handler only
                    // at a call it watches, and the copies' allocation is one:
                    // its builds then see a stop between two steps too, as
                    // every other build does.
                    const std::string from(step.from);
                    const std::string to(step.to);
                    // Both names are resolved against the one descriptor, so a step stays inside
                    // its directory even after a parent was renamed.
                    return rename_step(plan.directories[step.directory].fd, from.c_str(),
                                       to.c_str(), step.identity);
                  });
}

int run_rename_list(const RenameList& list, const ListTree& tree, const ListRunOptions& options) {
  catch_stop_signals();
  // Only an undo list ends here; a rename list with problems is still checked, so that
  // end_before_steps gets both sets.
  if (!list.problems.empty() && list.undo) {
    report_refusal(list.problems);
    return list_exit::refused;
  }
  // Locked before the check, so that no other run taking this lock moves names between check and
  // steps. Only held_elsewhere stops the run.
  if (posix::flock_directory(tree.fd()) == posix::DirectoryFlock::held_elsewhere) {
    say(error_text(EACCES) + " - " + printable(dos_display_path(tree.path())) +
        ": dort arbeitet schon ein anderer Lauf");
    say("Nichts umbenannt");
    return list_exit::refused;
  }
  if (list.undo) return run_undo(list, tree, options.dry_run);
  for (const ListProblem& warning : charset_warnings(list)) say_at(warning.line, warning.message);
  RenamePlan plan;
  try {
    plan = check_rename_plan(list, tree);
  } catch (const std::bad_alloc&) {
    say(error_text(ENOMEM));
    say("Nichts umbenannt");
    return list_exit::out_of_memory;
  }
  // The check broke off at the busy directory, so the plan is incomplete and must not be used
  // below.
  if (!plan.busy.empty()) {
    say(error_text(EACCES) + " - " + printable(plan.busy) +
        ": dort arbeitet schon ein anderer Lauf");
    say("Nichts umbenannt");
    return list_exit::refused;
  }
  // Runs only while both lists are empty, so the assignment overwrites no problem already found.
  if (list.problems.empty() && plan.problems.empty()) plan.problems = foreseen_problems(plan);
  if (const auto end = end_before_steps(list, plan.problems, plan.steps.empty())) return *end;
  return carry_out_plan(plan, tree, options);
}

}  // namespace veltmora::cmd
