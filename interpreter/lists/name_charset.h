#pragma once

#include <vector>

#include "interpreter/lists/list_file.h"

namespace veltmora::cmd {

// The renames whose new name is not valid in the locale's character set
// while the old name is: most likely typed in an editor that read the list
// in another character set. They are warnings; the list may still run.
std::vector<ListProblem> charset_warnings(const RenameList& list);

}  // namespace veltmora::cmd
