#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "interpreter/rename/directory_snapshot.h"
#include "interpreter/rename/rename_plan.h"
#include "interpreter/rename/step_order.h"

namespace veltmora::cmd {

// The rules of the check, the same on every machine. The machine's part
// reads each directory into a snapshot, finds each line's file in it and
// hands it over; the rules then refuse a file renamed twice, one file under
// two names, a new name given twice or taken by a file that stays, and put
// what is left into steps.
class PlanCheck {
 public:
  explicit PlanCheck(std::size_t lines);

  // A directory the list names, its snapshot read; the index the lines use.
  std::uint32_t add_directory(PlanDirectory directory, DirectorySnapshot snapshot);
  std::size_t directory_count() const { return work_.size(); }
  const PlanDirectory& directory(std::uint32_t index) const { return plan_.directories[index]; }
  DirectorySnapshot& snapshot(std::uint32_t directory) { return work_[directory].snapshot; }
  const DirectorySnapshot& snapshot(std::uint32_t directory) const {
    return work_[directory].snapshot;
  }

  // The entry that `name` (hashed so) stands for: the one spelled so, else,
  // of those equal ignoring case, the all-lower-case spelling, else the
  // first in byte order. no_index when there is none.
  std::uint32_t find_source(std::uint32_t directory, std::string_view name,
                            std::uint32_t hash) const;

  // The entry `found` of `directory`, the file `identity`, as the source of
  // the line, whose new name is hashed so and told by finish()'s `target_of`
  // under the number `rename`; refused when an earlier line renames it
  // already. `source` is the line's old name as written, for the message.
  void take_source(std::size_t line, std::string_view source, std::uint32_t directory,
                   std::uint32_t found, const FileIdentity& identity, std::uint32_t rename,
                   std::uint32_t target_hash);

  void problem(std::size_t line, std::string message);
  // A directory another run holds: the check ends there.
  void busy(std::string directory) { plan_.busy = std::move(directory); }
  bool stopped() const { return !plan_.busy.empty(); }

  // The new names against each other and the directories, then the steps.
  // The new names are copied only now, once it is known how many bytes each
  // directory takes, so that the check never holds a second table of them.
  RenamePlan finish(const std::function<std::string_view(std::uint32_t rename)>& target_of);

 private:
  struct Entry {             // one rename of the list
    std::uint32_t line = 0;  // a list of 4 G lines would not fit in memory
    std::uint32_t rename = 0;
    std::uint32_t directory = 0;
    DirectorySnapshot::Text source;  // both kept by the directory's snapshot
    DirectorySnapshot::Text target;  // once the sources are all found
    std::uint32_t target_hash = 0;
    FileIdentity identity;
  };

  struct Workspace {
    DirectorySnapshot snapshot;
    std::vector<std::uint32_t> entries;  // in line order
    std::size_t next_temporary = 1;
  };

  void keep_targets(const std::function<std::string_view(std::uint32_t rename)>& target_of);
  void check_same_files();
  void check_targets();
  void take_target(std::uint32_t index, DirectorySnapshot::Name& name);
  const char* fresh_temporary(std::uint32_t directory);
  void add_step(const Entry& entry, const char* from, const char* to, bool to_temporary,
                bool from_temporary);
  void order_directory(std::uint32_t directory, StepOrder& step_order);
  void order();

  RenamePlan plan_;
  std::vector<Workspace> work_;
  std::vector<Entry> entries_;
  std::vector<StepLinks> links_;           // beside entries_, for the order of the steps
  std::vector<std::string_view> targets_;  // beside entries_, until they are kept
};

}  // namespace veltmora::cmd
