#include "interpreter/rename/step_run.h"

#include "interpreter/lists/list_exit.h"
#include "interpreter/lists/run_output.h"
#include "interpreter/rename/run_texts.h"
#include "interpreter/shell/error_text.h"
#include "interpreter/shell/output.h"
#include "interpreter/shell/printable.h"
#include "interpreter/shell/stop_request.h"

namespace veltmora::cmd {
namespace {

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

}  // namespace

int run_steps(const RenamePlan& plan, const std::string& undo_name,
              const std::function<StepResult(const PlanStep&)>& take,
              const std::function<std::string(const PlanStep&)>& shown_from) {
  const std::string undo_hint =
      undo_name.empty() ? "" : ", rückgängig mit veltmora-cmd " + printable(undo_name);
  Progress progress(plan.steps.size());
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
      say_at(step.line, why(result) + " - " + shown_from(step) + " -> " + quoted(step.to));
      say("Angehalten" + (steps_done == 0 ? "" : undo_hint));
      return steps_done == 0 ? list_exit::refused : list_exit::stopped;
    }
    ++steps_done;
    if (!step.to_temporary) ++files_done;
    progress.step(steps_done);
  }
  progress.finish(files(files_done) + " umbenannt");
  return list_exit::done;
}

}  // namespace veltmora::cmd
