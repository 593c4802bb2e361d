#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "interpreter/lists/list_file.h"
#include "interpreter/lists/list_tree.h"
#include "interpreter/rename/step_order.h"

namespace veltmora::cmd {

struct PlanDirectory {
  std::string path;  // the real path, without symbolic links; in UTF-8 on Windows
  // Open for the whole run, so a renamed parent never loses it; -1 where the
  // machine holds directories by their path (Windows).
  int fd = -1;
  FileIdentity identity;
  // A sticky bit keeps this user from renaming others' files here (Linux).
  bool others_files_kept = false;
};

struct PlanStep {
  const char* from;  // both NUL-terminated, in the plan's own storage
  const char* to;
  FileIdentity identity;  // the file that `from` must still hold when the step comes
  std::size_t line = 0;
  std::uint32_t directory = 0;
  bool to_temporary = false;  // first half of a swap, a cycle or a case-only rename
  bool from_temporary = false;
};

// A checked list, put into an order that can be carried out: inner names
// before their directories, chains from their free end, cycles through a
// temporary name. Owns the directories' descriptors.
struct RenamePlan {
  RenamePlan() = default;
  ~RenamePlan();
  RenamePlan(RenamePlan&& other) noexcept;
  RenamePlan& operator=(RenamePlan&& other) noexcept;
  RenamePlan(const RenamePlan&) = delete;
  RenamePlan& operator=(const RenamePlan&) = delete;

  std::vector<PlanDirectory> directories;
  std::vector<PlanStep> steps;
  std::vector<ListProblem> problems;  // in line order; while there is one, nothing may move
  // A directory of the list that another run holds locked, as a DOS path;
  // the check stopped there.
  std::string busy;
  std::size_t files = 0;  // renames the list asks for
  // What the steps' names point into: the directories' names and the list's
  // new names as the check kept them, and the temporary names.
  std::vector<std::vector<char>> names;
  std::deque<std::string> temporaries;
};

// Checks every line of `list` (not an undo list) against the file system
// before anything moves: sources that are missing or named twice, targets
// taken twice or already there, names the undo list could not hold. Linear
// in the number of lines.
RenamePlan check_rename_plan(const RenameList& list, const ListTree& tree);

}  // namespace veltmora::cmd
