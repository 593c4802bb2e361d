#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veltmora::cmd {

inline constexpr std::uint32_t no_index = UINT32_MAX;

// The names of one directory, read once, so that every question the plan
// check asks of it is a hash lookup rather than a system call or a scan.
// All names live in one block of bytes and the folded names in one flat
// table, so a directory of a million names costs a few allocations, not
// millions.
class DirectorySnapshot {
 public:
  // Where a kept name is in bytes(): `size` bytes from `at`, then a NUL.
  struct Text {
    std::uint32_t at = 0;
    std::uint32_t size = 0;
  };

  // What the directory tells of an entry; its number may be a mount point's
  // covered one for a directory, and is unknown where the type is.
  enum class Type : std::uint8_t { unknown, directory, other };

  struct Entry {
    std::uint64_t inode = 0;  // the file's number as the directory gives it, 0 when it gives none
    std::uint32_t name_at = 0;
    std::uint32_t next_same_folded = no_index;  // the next name equal to this one ignoring case
    std::uint32_t moved_by = no_index;          // the plan entry that renames it
    // A directory record is at most 64 KB long, its name with it.
    std::uint16_t name_size = 0;
    Type type = Type::unknown;

    Text name() const { return {name_at, name_size}; }
  };

  // Reads the directory open at `fd` (the descriptor stays open), `size`
  // bytes long as stat tells it, with room for up to `more` names besides
  // (never more than it holds), and, where the directory is large, for
  // `more_bytes` of copies. False when it cannot be read. Where a machine
  // opens directories as descriptors.
  bool read(int fd, std::uint64_t size, std::size_t more, std::size_t more_bytes);
  // Or one entry at a time, where the machine reads a directory otherwise,
  // then filed once all are there.
  void add(std::string_view name, std::uint64_t inode, Type type);
  void file_all(std::size_t more);

  // One folded name: the entries that have it, and the plan entry whose new
  // name it is.
  struct Name {
    std::uint32_t first = no_index;  // follow next_same_folded for the others
    std::uint32_t taken_by = no_index;
  };

  // The hash every look-up files a name under; names equal ignoring case, as
  // the machine's file systems fold it, hash alike.
  static std::uint32_t hash(std::string_view name);
  // Whether two names are one ignoring case, by the same folding.
  static bool equal_folded(std::string_view a, std::string_view b);

  // Look-ups wait on memory, each at a random place in tables larger than
  // the caches. Hinting them some look-ups ahead lets their fetches overlap:
  // first the slot, then, once the slot is there, the spelling and the entry
  // it leads to. A hint never changes an answer.
  void prefetch(std::uint32_t hash) const;
  void prefetch_entry(std::uint32_t hash) const;
  // How many look-ups ahead to hint: enough to cover a miss, few enough that
  // the hinted lines stay in the cache.
  static constexpr std::uint32_t lookahead = 16;

  // The entry spelled exactly so, or no_index.
  std::uint32_t find(std::string_view name, std::uint32_t hash) const;
  std::uint32_t find(std::string_view name) const { return find(name, hash(name)); }
  // The first of the entries equal to `name` ignoring case, or no_index.
  std::uint32_t find_folded(std::string_view name, std::uint32_t hash) const;
  std::uint32_t find_folded(std::string_view name) const { return find_folded(name, hash(name)); }
  // Whether the name is there, in any case, or taken as a new name.
  bool known(std::string_view name) const;
  // The folded name of a kept text, added when it is new. The reference
  // holds until the next name is added.
  Name& name(Text kept, std::uint32_t hash);
  Name& name(Text kept) { return name(kept, hash(text(kept))); }
  // Room for `count` names more, so that adding them never rehashes.
  void expect_names(std::size_t count) { make_room(names_ + count); }

  Entry& entry(std::uint32_t index) { return entries_[index]; }
  const Entry& entry(std::uint32_t index) const { return entries_[index]; }

  // A copy of `text` beside the names, NUL-terminated.
  Text keep(std::string_view text);
  // Room for `count` bytes of copies more, so that keeping them never moves the names.
  void expect_bytes(std::size_t count) { bytes_.reserve(bytes_.size() + count); }
  std::string_view text(Text kept) const { return {bytes_.data() + kept.at, kept.size}; }
  const char* c_text(Text kept) const { return bytes_.data() + kept.at; }
  std::string_view spelling(std::uint32_t index) const { return text(entries_[index].name()); }

  // Once no entry is asked for again: known() and the names' text still answer.
  void drop_entries() { entries_ = std::vector<Entry>(); }

  // The bytes every Text points into; moving them out keeps their address.
  std::vector<char> take_bytes() { return std::move(bytes_); }

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t key = no_index;  // where one spelling of it is; no_index in a free slot
    Name name;
  };

  void keep_records(std::span<const char> block);
  void file_names();
  bool matches(std::uint32_t at, std::string_view name) const;
  // The slot holding the name, or the free one where it would go.
  std::size_t position(std::string_view name, std::uint32_t hash) const;
  static std::size_t home(std::uint32_t hash, std::size_t size);
  void make_room(std::size_t count, bool just = false);

  std::vector<char> bytes_;
  std::vector<Entry> entries_;
  std::size_t names_ = 0;
  std::vector<Slot> slots_;  // open addressing
};

}  // namespace veltmora::cmd
