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
#include "interpreter/rename/plan_text.h"
#include "interpreter/rename/step_run.h"
#include "interpreter/rename/undo_steps.h"
#include "interpreter/rename/undo_text.h"
#include "interpreter/shell/error_text.h"
#include "interpreter/shell/output.h"
#include "interpreter/shell/printable.h"
#include "interpreter/shell/stop_request.h"
#include "interpreter/windows/windows_files.h"
#include "interpreter/windows/windows_plan.h"

namespace veltmora::cmd::windows {
namespace {

// Windows finds names ignoring case as its file systems fold them.
std::wstring folded(std::wstring_view name) {
  std::wstring upper(name);
  if (!upper.empty())
    LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, name.data(), static_cast<int>(name.size()),
                 upper.data(), static_cast<int>(upper.size()));
  return upper;
}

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

constexpr std::wstring_view side_file_prefix = L".veltmora-cmd-";

// What a run killed while it wrote its undo list left: no other run can be
// writing one while this one holds the directory.
void remove_side_files(const std::wstring& directory, std::vector<DirectoryEntry>& entries) {
  std::erase_if(entries, [&](const DirectoryEntry& entry) {
    const std::wstring& name = entry.name;
    const std::wstring_view number =
        std::wstring_view(name).substr(std::min(name.size(), side_file_prefix.size()));
    const bool side =
        name.starts_with(side_file_prefix) && !number.empty() &&
        std::all_of(number.begin(), number.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
    return side && DeleteFileW((directory + L"\\" + name).c_str());
  });
}

// The undo list, written whole and flushed under a side name, then given
// the first free name of its row; none is ever replaced.
std::optional<std::wstring> write_undo(const std::wstring& directory, const std::wstring& list_name,
                                       const RenamePlan& plan, std::string& problem) {
  std::string text = undo_list_head();
  // Backwards: the last step is taken back first.
  for (std::size_t i = plan.steps.size(); i-- > 0;) {
    const PlanStep& step = plan.steps[i];
    add_undo_step(text, step.identity, step.to, step.from);
  }
  const std::wstring side =
      directory + L"\\" + std::wstring(side_file_prefix) + std::to_wstring(GetCurrentProcessId());
  if (const unsigned long error = write_new_file(side, text); error != 0) {
    problem = "Rückgängig-Liste nicht schreibbar - " + error_text(errno_of(error));
    return std::nullopt;
  }
  for (const std::string& name : undo_list_names(utf8_of(list_name))) {
    // A name that a new name of the list takes, ignoring case, is skipped.
    if (std::any_of(plan.steps.begin(), plan.steps.end(), [&](const PlanStep& step) {
          return folded(wide(step.to)) == folded(wide(name));
        }))
      continue;
    const unsigned long error = move_no_replace(side, directory + L"\\" + wide(name));
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) continue;
    if (error != 0) {
      DeleteFileW(side.c_str());
      problem = "Rückgängig-Liste nicht anlegbar - " + error_text(errno_of(error));
      return std::nullopt;
    }
    return wide(name);
  }
  DeleteFileW(side.c_str());
  problem = "Keine freie Endung für die Rückgängig-Liste (.und, .u01 bis .u99)";
  return std::nullopt;
}

int run_plan(const RenamePlan& plan, const std::wstring& directory,
             const WindowsRunOptions& options) {
  const std::string shown_directory = utf8_of(directory);
  const PlanTop top{shown_directory, shown_directory};
  if (options.dry_run) {
    write_plan(plan, top, {}, [](const std::string& piece) { show(piece); });
    return list_exit::done;
  }
  std::string undo_name;
  if (!options.list_path.empty()) {
    const std::size_t slash = options.list_path.find_last_of(L"\\/");
    const std::wstring list_name =
        slash == std::wstring::npos ? options.list_path : options.list_path.substr(slash + 1);
    std::string problem;
    const auto undo = write_undo(directory, list_name, plan, problem);
    if (!undo) {
      say(problem);
      say("Nichts umbenannt");
      return list_exit::refused;
    }
    undo_name = utf8_of(*undo);
    show("Rückgängig-Liste: " + printable(undo_name) + "\n");
  }
  return run_steps(
      plan, undo_name, [&](const PlanStep& step) { return carry_out(directory, step); },
      [&](const PlanStep& step) { return shown_name(top, shown_directory, step.from); });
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
  machine.take_back = [&](const ListRename& rename, const UndoContext& context) {
    const auto now = identity_at(rename.source);
    const bool ours = now && now->identity == rename.identity;
    if (!ours) {
      if (context.still_before(rename.identity)) return UndoResult{UndoOutcome::not_done};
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
  if (!options.dry_run) remove_side_files(directory, *names);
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
  return run_plan(plan, directory, options);
}

}  // namespace veltmora::cmd::windows
