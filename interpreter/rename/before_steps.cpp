/*
 * Decides whether a rename run ends before its first step, in a fixed order: problems, then a stop
 * signal, then an empty plan. A faulty list is thus reported as refused even when a signal has
 * arrived, and an interrupted run does not pass for one with nothing to do.
 */
#include "interpreter/rename/before_steps.h"

#include "interpreter/lists/list_exit.h"
#include "interpreter/lists/run_output.h"
#include "interpreter/shell/output.h"
#include "interpreter/shell/stop_request.h"

namespace veltmora::cmd {

std::optional<int> end_before_steps(const RenameList& list,
                                    const std::vector<ListProblem>& plan_problems, bool no_steps) {
  if (!list.problems.empty() || !plan_problems.empty()) {
    std::vector<ListProblem> problems = list.problems;
    problems.insert(problems.end(), plan_problems.begin(), plan_problems.end());
    report_refusal(std::move(problems));
    return list_exit::refused;
  }
  if (stop_requested() != 0) {
    say("Unterbrochen");
    return list_exit::interrupted;
  }
  if (no_steps) {
    show("Nichts umzubenennen\n");
    return list_exit::done;
  }
  return std::nullopt;
}

}  // namespace veltmora::cmd
