#pragma once

#include <string>
#include <vector>

#include "interpreter/rename/rename_plan.h"
#include "interpreter/rename/undo_text.h"

namespace veltmora::cmd {

struct UndoListWritten {
  std::string path;     // empty when it could not be written
  std::string problem;  // why not
};

// Writes the undo list of `plan` in full under the first of `names` (paths
// in one directory) that is free, and makes it durable (the file and its
// directory flushed) before returning: its steps backwards, each one
// reversed and tagged with the file it moves, named as the machine's undo
// run finds them. Carried out, it takes each step back only where that step
// was done, so it restores the names however far the run got. An existing
// file is never replaced, and the list never appears half written: it is
// written under a side name first, and the side files a run killed
// meanwhile left there are removed. On each machine by its own calls.
UndoListWritten write_undo_list(const std::vector<std::string>& names, const RenamePlan& plan);

}  // namespace veltmora::cmd
