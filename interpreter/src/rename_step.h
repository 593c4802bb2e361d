#pragma once

#include <string>

#include "list_file.h"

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
// while `from` is still `identity`, and never over an existing `to`.
StepResult rename_step(int directory_fd, const std::string& from, const std::string& to,
                       const FileIdentity& identity);

// The way to rename without replacing where the file system refuses the
// kernel's no-replace flag: a hard link (refused when the name exists) and
// then the old name's removal; for a directory, an empty directory made at
// the target first, which a rename may only replace while it is empty.
// Returns 0 or an errno value.
int rename_without_replacing(int directory_fd, const char* from, const char* to, bool directory);

}  // namespace veltmora::cmd
