#pragma once

#include <string>

#include "interpreter/lists/list_file.h"

namespace veltmora::cmd::windows {

struct WindowsRunOptions {
  bool dry_run = false;
  std::wstring list_path;  // where the undo list goes beside; empty for a single /C ren
};

// Checks the whole list against `directory` (a full Windows path) and
// carries it out there by the same rules and with the same messages as on
// Linux; an undo list is taken back as far as its run got. Returns the exit
// status.
int run_windows_renames(const RenameList& list, const std::wstring& directory,
                        const WindowsRunOptions& options);

}  // namespace veltmora::cmd::windows
