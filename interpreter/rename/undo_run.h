#pragma once

#include "interpreter/lists/list_file.h"
#include "interpreter/lists/list_tree.h"

namespace veltmora::cmd {

// Carries out an undo list in `tree`: each step taken back where the run did
// it, passed over where the run never got to it, and named with its reason
// where it cannot be taken back. Returns the exit status.
int run_undo(const RenameList& list, const ListTree& tree, bool dry_run);

}  // namespace veltmora::cmd
