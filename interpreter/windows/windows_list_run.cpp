#include "interpreter/windows/windows_list_run.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>
#include <vector>

#include "interpreter/lists/list_exit.h"
#include "interpreter/lists/run_output.h"
#include "interpreter/rename/before_steps.h"
#include "interpreter/rename/plan_foresight.h"
#include "interpreter/rename/step_run.h"
#include "interpreter/rename/undo_steps.h"
#include "interpreter/rename/windows/windows_files.h"
#include "interpreter/shell/error_text.h"
#include "interpreter/shell/output.h"
#include "interpreter/shell/printable.h"
#include "interpreter/shell/stop_request.h"
#include "interpreter/windows/windows_plan.h"

namespace veltmora::cmd::windows {
namespace {

std::wstring wide(std::string_view utf8) { return wide_in(CP_UTF8, utf8).value_or(L""); }

// One step, only while `from` is still the file checked, never over `to`.
StepResult carry_out(const std::wstring& directory, const PlanStep& step) {
  const unsigned long error = move_same_file(directory + L"\\" + wide(step.from),
                                             directory + L"\\" + wide(step.to), step.identity);
  switch (error) {
    case 0: return {};
    case ERROR_INVALID_DATA: return {StepOutcome::other_file};
    case ERROR_FILE_NOT_FOUND: return {StepOutcome::not_there};
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return {StepOutcome::target_taken};
    default: return {StepOutcome::failed, errno_of(error)};
  }
}

// An undo list's steps in the list's directory, each taken back only where
// its run did it.
int run_undo(const RenameList& list, const std::wstring& directory, bool dry_run) {
  if (dry_run) {
    show_undo_plan(list);
    return list_exit::done;
  }
  auto path = [&](std::string_view name) { return directory + L"\\" + wide(name); };
  auto identity_at = [&](std::string_view name) {
    unsigned long error = 0;
    return identify(path(name), error);
  };
  UndoMachine machine;
  machine.take_back = [&](const ListRename& rename, const FileIdentity& identity,
                          const UndoContext& context) {
    const auto now = identity_at(rename.source);
    const bool ours = now && now->identity == identity;
    if (!ours) {
      if (context.still_before(identity)) return UndoResult{UndoOutcome::not_done};
      if (!now) return UndoResult{UndoOutcome::gone};
      // An editor saves by writing a new file and renaming it over the old one.
      if (!now->regular || context.moved_by_list(now->identity))
        return UndoResult{UndoOutcome::other_file};
    }
    const unsigned long error = move_no_replace(path(rename.source), path(rename.target));
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
      return UndoResult{UndoOutcome::old_name_taken};
    if (error != 0) return UndoResult{UndoOutcome::failed, errno_of(error)};
    return UndoResult{ours ? UndoOutcome::taken_back : UndoOutcome::replaced_taken_back};
  };
  machine.at_old_name = [&](const ListRename& rename, const FileIdentity& identity) {
    const auto there = identity_at(rename.target);
    return there && there->identity == identity;
  };
  return run_undo_steps(list, machine);
}

}  // namespace

int run_windows_renames(const RenameList& list, const std::wstring& directory,
                        const WindowsRunOptions& options) {
  catch_stop_signals();
  if (!list.problems.empty() && list.undo) {
    report_refusal(list.problems);
    return list_exit::refused;
  }
  if (lock_directory(directory) == DirectoryLock::held_elsewhere) {
    say(error_text(EACCES) + " - " + printable(utf8_of(directory)) +
        ": dort arbeitet schon ein anderer Lauf");
    say("Nichts umbenannt");
    return list_exit::refused;
  }
  if (list.undo) return run_undo(list, directory, options.dry_run);
  unsigned long error = 0;
  auto names = directory_entries(directory, error);
  if (!names) {
    say(error_text(errno_of(error)) + " - " + printable(utf8_of(directory)));
    say("Nichts umbenannt");
    return list_exit::refused;
  }
  RenamePlan plan;
  try {
    plan = check_windows_plan(list, directory, *names);
  } catch (const std::bad_alloc&) {
    say(error_text(ENOMEM));
    say("Nichts umbenannt");
    return list_exit::out_of_memory;
  }
  if (list.problems.empty() && plan.problems.empty()) plan.problems = foreseen_problems(plan);
  if (const auto end = end_before_steps(list, plan.problems, plan.steps.empty())) return *end;
  const std::string shown_directory = utf8_of(directory);
  return run_plan(plan, {shown_directory, shown_directory}, options.dry_run,
                  utf8_of(options.list_path), "\\/",
                  [&](const PlanStep& step) { return carry_out(directory, step); });
}

}  // namespace veltmora::cmd::windows
