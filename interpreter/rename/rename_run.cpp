#include "interpreter/rename/rename_run.h"

#include <algorithm>
#include <cerrno>
#include <new>

#include "common/names/ascii_case.h"
#include "common/posix/directory_flock.h"
#include "interpreter/lists/name_charset.h"
#include "interpreter/lists/run_output.h"
#include "interpreter/rename/before_steps.h"
#include "interpreter/rename/plan_foresight.h"
#include "interpreter/rename/rename_plan.h"
#include "interpreter/rename/rename_step.h"
#include "interpreter/rename/run_texts.h"
#include "interpreter/rename/undo_list.h"
#include "interpreter/rename/undo_run.h"
#include "interpreter/shell/dos_path.h"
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

// A directory below the list's, as the plan shows it before a name there:
// relative to the list's directory, which the plan names once at its top.
std::string shown_directory(const std::string& directory, const ListTree& tree) {
  std::string path = directory.substr(tree.path() == "/" ? 1 : tree.path().size() + 1);
  for (char& c : path)
    if (c == '/') c = '\\';
  return printable(path) + '\\';
}

std::string shown_name(const std::string& directory, const ListTree& tree, std::string_view name) {
  if (directory == tree.path()) return quoted(name);
  return '"' + shown_directory(directory, tree) + printable(name) + '"';
}

// The undo list's names, less those that a new name of the list takes in
// the list's directory (ignoring case, as there the two would be one file).
std::vector<std::string> free_undo_names(const RenamePlan& plan, const ListTree& tree,
                                         const std::string& list_path) {
  std::vector<std::string> names = undo_list_names(list_path);
  // They differ only in their extension's last two letters, so one length
  // passes over nearly every new name at once.
  const std::size_t length = names.front().size() - names.front().find_last_of('/') - 1;
  std::vector<std::string> taken;
  for (const PlanStep& step : plan.steps) {
    const std::string_view to = step.to;
    if (to.size() != length || plan.directories[step.directory].path != tree.path()) continue;
    for (const std::string& name : names) {
      const std::string_view last = std::string_view(name).substr(name.size() - length);
      if (names::equal_folded(last, to)) taken.push_back(name);
    }
  }
  std::erase_if(names, [&](const std::string& name) {
    return std::find(taken.begin(), taken.end(), name) != taken.end();
  });
  return names;
}

}  // namespace

void write_plan(const RenamePlan& plan, const ListTree& tree, const PlanColours& colours,
                const std::function<void(const std::string&)>& write) {
  constexpr std::size_t piece = std::size_t{1} << 18;
  std::vector<std::string> directories(plan.directories.size());
  std::string text = "Verzeichnis " + printable(dos_display_path(tree.path())) + "\n";
  for (const PlanStep& step : plan.steps) {
    const std::string& directory = plan.directories[step.directory].path;
    text += colours.old_name;
    text += '"';
    if (directory != tree.path()) {
      std::string& shown = directories[step.directory];
      if (shown.empty()) shown = shown_directory(directory, tree);
      text += shown;
    }
    add_printable(text, step.from);
    text += '"';
    text += colours.plain;
    text += " -> ";
    text += colours.new_name;
    text += '"';
    add_printable(text, step.to);
    text += '"';
    text += colours.plain;
    if (step.to_temporary) text += " (Zwischenname)";
    text += '\n';
    if (text.size() >= piece) {
      write(text);
      text.clear();
    }
  }
  text += files(plan.files) + (plan.files == 1 ? " würde umbenannt\n" : " würden umbenannt\n");
  write(text);
}

std::string plan_text(const RenamePlan& plan, const ListTree& tree, const PlanColours& colours) {
  std::string text;
  write_plan(plan, tree, colours, [&text](const std::string& piece) { text += piece; });
  return text;
}

int carry_out_plan(const RenamePlan& plan, const ListTree& tree, const ListRunOptions& options) {
  if (options.dry_run) {
    write_plan(plan, tree, {}, [](const std::string& piece) { show(piece); });
    return list_exit::done;
  }

  std::string undo_name;
  if (!options.list_path.empty()) {
    remove_side_files(tree.fd());
    const UndoListWritten undo =
        write_undo_list(free_undo_names(plan, tree, options.list_path), undo_list_text(plan));
    if (undo.path.empty()) {
      say(undo.problem);
      say("Nichts umbenannt");
      return list_exit::refused;
    }
    undo_name = undo.path;
    show("Rückgängig-Liste: " + printable(undo_name) + "\n");
  }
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
    const PlanDirectory& directory = plan.directories[step.directory];
    const StepResult result =
        rename_step(directory.fd, std::string(step.from), std::string(step.to), step.identity);
    if (result.outcome != StepOutcome::done) {
      progress.finish(files(files_done) + " umbenannt");
      say_at(step.line, why(result) + " - " + shown_name(directory.path, tree, step.from) + " -> " +
                            quoted(step.to));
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

int run_rename_list(const RenameList& list, const ListTree& tree, const ListRunOptions& options) {
  catch_stop_signals();
  if (!list.problems.empty() && list.undo) {
    report_refusal(list.problems);
    return list_exit::refused;
  }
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
  if (!plan.busy.empty()) {
    say(error_text(EACCES) + " - " + printable(plan.busy) +
        ": dort arbeitet schon ein anderer Lauf");
    say("Nichts umbenannt");
    return list_exit::refused;
  }
  if (list.problems.empty() && plan.problems.empty()) plan.problems = foreseen_problems(plan);
  if (const auto end = end_before_steps(list, plan.problems, plan.steps.empty())) return *end;
  return carry_out_plan(plan, tree, options);
}

}  // namespace veltmora::cmd
