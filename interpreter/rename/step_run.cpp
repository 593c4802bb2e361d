/*
 * Carries out a checked rename plan, or only prints it for a dry run. run_plan settles the undo
 * list first and hands its name to run_steps, which calls `take` once per step until one does not
 * end as done or a stop is requested. The exit status for a failed step depends on whether an
 * earlier step already moved something.
 */
#include "interpreter/rename/step_run.h"

#include "interpreter/lists/list_exit.h"
#include "interpreter/lists/run_output.h"
#include "interpreter/rename/run_texts.h"
#include "interpreter/rename/undo_list.h"
#include "interpreter/rename/undo_text.h"
#include "interpreter/shell/error_text.h"
#include "interpreter/shell/output.h"
#include "interpreter/shell/printable.h"
#include "interpreter/shell/stop_request.h"

namespace veltmora::cmd {
namespace {

// Only `failed` reads `result.error`; the other outcomes have fixed texts, and done gives an empty
// one.
std::string why(const StepResult& result) {
  switch (result.outcome) {
    case StepOutcome::done: return {};
    case StepOutcome::not_there: return run_text::file_gone;
    case StepOutcome::other_file: return run_text::other_file;
    case StepOutcome::target_taken: return run_text::target_taken;
    case StepOutcome::failed: return error_text(result.error);
  }
  return {};
}

// The steps in turn, the undo list `undo_name` written before them.
int run_steps(const RenamePlan& plan, const PlanTop& top, const std::string& undo_name,
              const std::function<StepResult(const PlanStep&)>& take) {
  // Stays empty when no undo list was written, so no message names a list that does not exist.
  const std::string undo_hint =
      undo_name.empty() ? "" : ", rückgängig mit veltmora-cmd " + printable(undo_name);
  Progress progress(plan.steps.size());
  // A swap through a temporary name counts three steps but two files, since the move to the
  // temporary name is no finished rename.
  std::size_t steps_done = 0;
  std::size_t files_done = 0;
  for (const PlanStep& step : plan.steps) {
    if (stop_requested() != 0) {
      progress.finish(files(files_done) + " umbenannt");
      say("Unterbrochen" + (steps_done == 0 ? "" : undo_hint));
      return list_exit::interrupted;
    }
    const StepResult result = take(step);
    if (result.outcome != StepOutcome::done) {
      progress.finish(files(files_done) + " umbenannt");
      say_at(step.line, why(result) + " - " +
                            shown_name(top, plan.directories[step.directory].path, step.from) +
                            " -> " + quoted(step.to));
      say("Angehalten" + (steps_done == 0 ? "" : undo_hint));
      // With nothing moved yet the list counts as refused; otherwise earlier steps stand and the
      // status is stopped.
      return steps_done == 0 ? list_exit::refused : list_exit::stopped;
    }
    ++steps_done;
    if (!step.to_temporary) ++files_done;
    progress.step(steps_done);
  }
  progress.finish(files(files_done) + " umbenannt");
  return list_exit::done;
}

}  // namespace

int run_plan(const RenamePlan& plan, const PlanTop& top, bool dry_run, const std::string& list_path,
             std::string_view separators, const std::function<StepResult(const PlanStep&)>& take) {
  if (dry_run) {
    write_plan(plan, top, {}, [](const std::string& piece) { show(piece); });
    return list_exit::done;
  }
  std::string undo_name;
  if (!list_path.empty()) {
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0: the prefix is empty
    // and the whole path is the list's name. With "/" as separator, "photos/veltmora.aus" splits
    // into "photos/" and "veltmora.aus".
    const std::string prefix = list_path.substr(0, list_path.find_last_of(separators) + 1);
    const UndoListWritten undo = write_undo_list(
        free_undo_list_names(plan, top.path, prefix, list_path.substr(prefix.size())), plan);
    // An empty path means there is no undo list; the run ends here, before the first step, because
    // its renames could not be taken back.
    if (undo.path.empty()) {
      say(undo.problem);
      say("Nichts umbenannt");
      return list_exit::refused;
    }
    undo_name = undo.path;
    show("Rückgängig-Liste: " + printable(undo_name) + "\n");
  }
  return run_steps(plan, top, undo_name, take);
}

}  // namespace veltmora::cmd
