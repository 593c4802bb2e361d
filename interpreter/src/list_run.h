#pragma once

#include <string>

#include "directory_read_ahead.h"
#include "list_file.h"
#include "list_options.h"
#include "rename_plan.h"

namespace veltmora::cmd {

namespace list_exit {
constexpr int done = 0;           // every rename done, or nothing to do
constexpr int refused = 1;        // refused before anything moved
constexpr int stopped = 2;        // stopped after some renames
constexpr int interrupted = 130;  // a signal stopped it between two renames
}  // namespace list_exit

struct ListRunOptions {
  bool dry_run = false;
  std::string list_path;  // where the undo list goes beside; empty for a single /C ren
};

// Checks the whole list and carries it out, with messages on standard error
// and the plan or the summary on standard output. Returns the exit status.
// The check takes over what `ahead` has read.
int run_rename_list(const RenameList& list, const std::string& cwd, const ListRunOptions& options,
                    DirectoryReadAhead* ahead = nullptr);

// The part after the check: the dry run's plan, or the undo list and then
// each step in turn, every one of them no-clobber and identity-checked.
int carry_out_plan(const RenamePlan& plan, const std::string& cwd, const ListRunOptions& options);

// Reads the list file at `path` and runs it: a list of renames, or of programs.
int run_list_file(const std::string& path, const std::string& cwd, const ListOptions& options);

}  // namespace veltmora::cmd
