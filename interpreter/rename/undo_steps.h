#pragma once

#include <functional>

#include "interpreter/lists/list_file.h"
#include "interpreter/rename/rename_step.h"

namespace veltmora::cmd {

// How a machine reaches the files of an undo list's steps.
struct UndoMachine {
  // Takes one step back: its new name (`source`) back to its old one, only
  // where its run did it.
  std::function<UndoResult(const ListRename& step, const FileIdentity& identity,
                           const UndoContext& context)>
      take_back;
  // Whether the old name of `step` holds the file `identity`.
  std::function<bool(const ListRename& step, const FileIdentity& identity)> at_old_name;
};

// An undo list's steps in their order, each taken back as far as its run
// got, with the progress line and the summary; a stop request ends it
// between two steps. Returns the exit status.
int run_undo_steps(const RenameList& list, const UndoMachine& machine);

// The dry run of an undo list: its steps as they stand, and that each is
// taken back only where the run did it.
void show_undo_plan(const RenameList& list);

}  // namespace veltmora::cmd
