#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace veltmora::cmd {

inline constexpr std::uint32_t no_index = UINT32_MAX;

// The names of one directory, read once, so that every question the plan
// check asks of it is a hash lookup rather than a system call or a scan.
class DirectorySnapshot {
 public:
  struct Entry {
    std::string name;
    ino_t inode = 0;                            // as the directory gives it
    unsigned char type = 0;                     // DT_REG, DT_DIR, ... or DT_UNKNOWN
    std::uint32_t next_same_folded = no_index;  // the next name equal to this one ignoring case
    std::uint32_t moved_by = no_index;          // the plan entry that renames it
  };

  // Reads the directory open at `fd` (the descriptor stays open). False when it cannot be read.
  bool read(int fd);

  // One folded name: the entries that have it, and the plan entry whose new
  // name it is.
  struct Name {
    std::uint32_t first = no_index;  // follow next_same_folded for the others
    std::uint32_t taken_by = no_index;
  };

  // The entry spelled exactly so, or no_index.
  std::uint32_t find(std::string_view name) const;
  // The first of the entries equal to `name` ignoring the case of A-Z and a-z,
  // or no_index.
  std::uint32_t find_folded(std::string_view name) const;
  // Whether the name is there, in any case, or taken as a new name.
  bool known(std::string_view name) const;
  // The folded name, added when it is new.
  Name& name(std::string_view name);
  // Room for `count` names more, so that adding them never rehashes.
  void expect_names(std::size_t count) { names_.reserve(names_.size() + count); }

  Entry& entry(std::uint32_t index) { return entries_[index]; }
  const Entry& entry(std::uint32_t index) const { return entries_[index]; }

 private:
  const std::string& folded(std::string_view name) const;

  std::vector<Entry> entries_;
  std::unordered_map<std::string, Name> names_;
  mutable std::string folded_;  // reused for each lookup, so that none allocates
};

}  // namespace veltmora::cmd
