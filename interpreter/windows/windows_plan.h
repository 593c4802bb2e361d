#pragma once

#include <string>
#include <vector>

#include "interpreter/lists/list_file.h"
#include "interpreter/rename/rename_plan.h"
#include "interpreter/rename/windows/windows_files.h"

namespace veltmora::cmd::windows {

// The Windows half of the check: the list's one directory, read as
// `entries`, and each line's names read in the code pages they may be in;
// the rules are the shared ones. The plan's names are in UTF-8.
RenamePlan check_windows_plan(const RenameList& list, const std::wstring& directory,
                              const std::vector<DirectoryEntry>& entries);

}  // namespace veltmora::cmd::windows
