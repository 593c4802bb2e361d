/*
 * Takes the steps of an undo list back one after the other and keeps the tally that the summary
 * and the exit status come from. The work on files lies behind the two functions of the machine;
 * the run hands itself to them as context, so a step can ask about the files of the whole list
 * while it is decided. A step that cannot be taken back is told and counted, and the run goes on
 * to the next.
 */
#include "interpreter/rename/undo_steps.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "interpreter/lists/list_exit.h"
#include "interpreter/lists/run_output.h"
#include "interpreter/rename/run_texts.h"
#include "interpreter/shell/error_text.h"
#include "interpreter/shell/output.h"
#include "interpreter/shell/printable.h"
#include "interpreter/shell/stop_request.h"

namespace veltmora::cmd {
namespace {

class UndoRun final : public UndoContext {
 public:
  UndoRun(const RenameList& list, const UndoMachine& machine) : list_(list), machine_(machine) {
    // One file can stand in several steps, so its indices are gathered under its identity. This
    // needs an identity for each rename, at the same index.
    for (std::size_t i = 0; i < list.renames.size(); ++i)
      steps_of_[list.identities[i]].push_back(i);
  }

  bool moved_by_list(const FileIdentity& identity) const override {
    return steps_of_.contains(identity);
  }

  // Looks only at the current step and those after it. For a file in steps 2 and 5 with `current_`
  // at 3, only the old name of step 5 is checked.
  bool still_before(const FileIdentity& identity) const override {
    const auto steps = steps_of_.find(identity);
    if (steps == steps_of_.end()) return false;
    for (const std::size_t i : steps->second)
      if (i >= current_ && machine_.at_old_name(list_.renames[i], identity)) return true;
    return false;
  }

  int run() {
    Progress progress(list_.renames.size());
    for (current_ = 0; current_ < list_.renames.size(); ++current_) {
      // Asked before a step begins, so a rename is never left half counted and the summary holds
      // for the steps finished so far.
      if (stop_requested() != 0) {
        progress.finish(summary());
        say("Unterbrochen");
        return list_exit::interrupted;
      }
      progress.step(current_ + 1);
      take_back(list_.renames[current_], list_.identities[current_]);
    }
    progress.finish(summary());
    return left_ == 0 ? list_exit::done : list_exit::stopped;
  }

 private:
  void take_back(const ListRename& rename, const FileIdentity& identity) {
    const std::string shown = quoted(rename.source) + " -> " + quoted(rename.target);
    const UndoResult result = machine_.take_back(rename, identity, *this);
    switch (result.outcome) {
      // Counts neither as taken back nor as left, so steps the run never reached do not spoil the
      // exit status.
      case UndoOutcome::not_done: return;
      case UndoOutcome::replaced_taken_back:
        // Told once a file, though a swap takes it back in two steps.
        if (replaced_.insert(identity).second)
          say_at(rename.line, run_text::about(run_text::saved_anew, shown));
        break;
      case UndoOutcome::taken_back: break;
      case UndoOutcome::gone:
        return leave(rename.line, run_text::about(run_text::file_gone, shown));
      case UndoOutcome::other_file:
        return leave(rename.line, run_text::about(run_text::other_file_under_new_name, shown));
      case UndoOutcome::old_name_taken:
        return leave(rename.line, run_text::about(run_text::old_name_taken, shown));
      case UndoOutcome::failed:
        return leave(rename.line, run_text::about(error_text(result.error), shown));
    }
    // Counts steps, not files: both halves of a swap add one, even where the message was shown
    // once.
    ++taken_back_;
  }

  void leave(std::size_t line, const std::string& message) {
    say_at(line, message);
    ++left_;
  }

  std::string summary() const { return run_text::undo_summary(taken_back_, left_); }

  const RenameList& list_;
  const UndoMachine& machine_;
  std::unordered_map<FileIdentity, std::vector<std::size_t>> steps_of_;
  std::unordered_set<FileIdentity> replaced_;
  // A member rather than a loop variable, because `still_before` reads it while `take_back` is
  // under way.
  std::size_t current_ = 0;
  std::size_t taken_back_ = 0;
  std::size_t left_ = 0;
};

}  // namespace

int run_undo_steps(const RenameList& list, const UndoMachine& machine) {
  return UndoRun(list, machine).run();
}

void show_undo_plan(const RenameList& list) {
  std::string text;
  for (const ListRename& rename : list.renames)
    text += quoted(rename.source) + " -> " + quoted(rename.target) + '\n';
  text += "Jeder Schritt nur, soweit der Lauf ihn getan hat\n";
  show(text);
}

}  // namespace veltmora::cmd
