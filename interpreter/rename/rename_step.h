#pragma once

#include <string>

#include "interpreter/lists/list_file.h"

namespace veltmora::cmd {

enum class StepOutcome {
  done,
  not_there,     // `from` is gone
  other_file,    // `from` holds another file than the one checked
  target_taken,  // something appeared at `to`; it was left alone
  failed,        // the file system refused; `error` says why
};

struct StepResult {
  StepOutcome outcome = StepOutcome::done;
  int error = 0;
  bool directory = false;  // what was renamed was a directory
};

// One rename inside the directory open at `directory_fd`, carried out only
// while `from` is still `identity`, and never over an existing `to`. The
// names are used where they stand: a step copies nothing.
StepResult rename_step(int directory_fd, const char* from, const char* to,
                       const FileIdentity& identity);

// The way to rename without replacing where the file system refuses the
// kernel's no-replace flag: a hard link (refused when the name exists) and
// then the old name's removal; for a directory, an empty directory made at
// the target first, which a rename may only replace while it is empty.
// Returns 0 or an errno value. A kill between the two calls leaves the file
// under both names, or an empty directory at `to`: undo_step knows both.
int rename_without_replacing(int directory_fd, const char* from, const char* to, bool directory);

enum class UndoOutcome {
  taken_back,
  replaced_taken_back,  // an editor's new file under the new name got the old name
  not_done,             // the run never got to the step: nothing to take back
  gone,                 // the file is nowhere
  other_file,           // another file holds the new name
  old_name_taken,       // another file holds the old name
  failed,               // the file system refused; `error` says why
};

struct UndoResult {
  UndoOutcome outcome = UndoOutcome::taken_back;
  int error = 0;
  bool directory = false;  // what was renamed back was a directory
};

// What an undo step needs to know of the whole undo list.
struct UndoContext {
  // Whether a file is moved by some step of the list.
  virtual bool moved_by_list(const FileIdentity& identity) const = 0;
  // Whether `identity` still stands under a name it had before this step:
  // the step's old name, or the old name of a later step that moves it.
  virtual bool still_before(const FileIdentity& identity) const = 0;

 protected:
  ~UndoContext() = default;
};

// Takes one step of a run back in the directory open at `directory_fd`:
// `from` is the run's new name, `to` its old one. Knows every state a run
// (or an undo) cut at any single call leaves, the halves of
// rename_without_replacing included, and takes each back.
UndoResult undo_step(int directory_fd, const std::string& from, const std::string& to,
                     const FileIdentity& identity, const UndoContext& context);

}  // namespace veltmora::cmd
