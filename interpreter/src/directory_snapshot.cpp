#include "directory_snapshot.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "platform/ascii_case.h"

namespace veltmora::cmd {

bool DirectorySnapshot::read(int fd, std::size_t more) {
  // Room for the names at once, guessed from the directory's size (each
  // entry takes 16 bytes or more of it on the usual file systems), so that
  // the entries and their block of names are seldom copied while they grow.
  // Only reserved: what goes unused is never touched. The table, filled as
  // the names come, is made as large at once, for as many names as the
  // size holds at 20 bytes a name (about what the usual file systems give a
  // short one): filled, it is kept, so a guess too large would cost memory
  // to the end.
  std::size_t expected = 0;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_size > 0) {
    constexpr std::size_t most = std::size_t{1} << 22;
    const auto size = static_cast<std::size_t>(info.st_size);
    entries_.reserve(std::min(size / 16, most));
    bytes_.reserve(std::min(size, 16 * most));
    expected = std::min(size / 20, most);
  }
  // Each new name renames a name here, so the names at most double.
  make_room(expected + std::min(expected, more));
  std::vector<std::uint32_t> twins;
  // The records as the kernel gives them (linux_dirent64), a block at a time.
  alignas(dirent64) char block[std::size_t{1} << 16];
  for (;;) {
    const ssize_t got = ::getdents64(fd, block, sizeof block);
    if (got < 0) return false;
    if (got == 0) break;
    const auto from = static_cast<std::uint32_t>(entries_.size());
    keep_records({block, static_cast<std::size_t>(got)});
    file_names(from, twins);
  }
  put_twins_in_order(twins);
  // Should the guess have been short, the table grows once more, to just the
  // room it needs.
  make_room(entries_.size() + std::min(entries_.size(), more), true);
  return true;
}

void DirectorySnapshot::keep_records(std::span<const char> block) {
  for (std::size_t at = 0; at < block.size();) {
    const char* record = block.data() + at;
    ino64_t inode = 0;
    unsigned short size = 0;
    unsigned char type = 0;
    std::memcpy(&inode, record + offsetof(dirent64, d_ino), sizeof inode);
    std::memcpy(&size, record + offsetof(dirent64, d_reclen), sizeof size);
    std::memcpy(&type, record + offsetof(dirent64, d_type), sizeof type);
    at += size;
    const std::string_view name(record + offsetof(dirent64, d_name));
    if (name == "." || name == "..") continue;
    const Text kept = keep(name);
    entries_.push_back({static_cast<ino_t>(inode), kept.at, no_index, no_index,
                        static_cast<std::uint16_t>(kept.size), type});
  }
}

// Front to back, each name put first in its chain; a chain that comes to
// hold two is noted, to be turned round once all are filed. Each hash is
// made once, `lookahead` entries before its slot is filled, and kept
// meanwhile in a ring rather than in every entry.
void DirectorySnapshot::file_names(std::uint32_t from, std::vector<std::uint32_t>& twins) {
  const auto to = static_cast<std::uint32_t>(entries_.size());
  std::array<std::uint32_t, lookahead> hashes{};
  auto hash_ahead = [&](std::uint32_t i) {
    hashes[i % lookahead] = hash(text(entries_[i].name()));
    prefetch(hashes[i % lookahead]);
  };
  for (std::uint32_t i = from; i < to && i - from < lookahead; ++i) hash_ahead(i);
  for (std::uint32_t i = from; i < to; ++i) {
    const std::uint32_t hash = hashes[i % lookahead];
    if (i + lookahead < to) hash_ahead(i + lookahead);
    Name& slot = name(entries_[i].name(), hash);
    if (slot.first != no_index && entries_[slot.first].next_same_folded == no_index)
      twins.push_back(i);
    entries_[i].next_same_folded = slot.first;
    slot.first = i;
  }
}

// Each chain of equal folded names runs in directory order, which decides
// which spelling a case-blind look-up meets first.
void DirectorySnapshot::put_twins_in_order(const std::vector<std::uint32_t>& twins) {
  for (const std::uint32_t twin : twins) {
    const std::string_view spelling = text(entries_[twin].name());
    Name& slot = slots_[position(spelling, hash(spelling))].name;
    std::uint32_t reversed = no_index;
    for (std::uint32_t i = slot.first; i != no_index;) {
      const std::uint32_t next = entries_[i].next_same_folded;
      entries_[i].next_same_folded = reversed;
      reversed = i;
      i = next;
    }
    slot.first = reversed;
  }
}

DirectorySnapshot::Text DirectorySnapshot::keep(std::string_view text) {
  const Text kept{static_cast<std::uint32_t>(bytes_.size()),
                  static_cast<std::uint32_t>(text.size())};
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  bytes_.push_back('\0');
  return kept;
}

// Folded while hashed, eight bytes to a word, each word mixed in by a
// multiply and a shift so that names differing in one byte land apart.
std::uint32_t DirectorySnapshot::hash(std::string_view name) {
  constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15ULL;
  std::uint64_t hash = name.size() * multiplier;
  std::uint64_t word = 0;
  std::size_t filled = 0;
  for (const char c : name) {
    word = word << 8 | static_cast<unsigned char>(platform::fold_lower(c));
    if (++filled < 8) continue;
    hash = (hash ^ word) * multiplier;
    hash ^= hash >> 32;
    word = 0;
    filled = 0;
  }
  hash = (hash ^ word) * multiplier;
  hash ^= hash >> 29;
  hash *= 0xBF58476D1CE4E5B9ULL;
  return static_cast<std::uint32_t>(hash >> 32);
}

// The hash scaled to the table rather than masked, so that the table need
// not be a power of two long.
std::size_t DirectorySnapshot::home(std::uint32_t hash, std::size_t size) {
  return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * size) >> 32);
}

// Reads the kept bytes only up to their NUL, so that no length is needed.
bool DirectorySnapshot::matches(std::uint32_t at, std::string_view name) const {
  const char* kept = bytes_.data() + at;
  for (const char c : name) {
    if (*kept == '\0' || platform::fold_lower(*kept) != platform::fold_lower(c)) return false;
    ++kept;
  }
  return *kept == '\0';
}

std::size_t DirectorySnapshot::position(std::string_view name, std::uint32_t hash) const {
  for (std::size_t at = home(hash, slots_.size());; at = at + 1 == slots_.size() ? 0 : at + 1) {
    const Slot& slot = slots_[at];
    if (slot.key == no_index || (slot.hash == hash && matches(slot.key, name))) return at;
  }
}

// At most two thirds full; growing doubles, so that adding names one by one
// stays linear, unless `just` asks for no more than the room for `count`.
void DirectorySnapshot::make_room(std::size_t count, bool just) {
  if (3 * count < 2 * slots_.size()) return;
  const std::size_t size =
      std::max({std::size_t{16}, 3 * count / 2 + 1, just ? 0 : 2 * slots_.size()});
  std::vector<Slot> slots(size);
  for (const Slot& slot : slots_) {
    if (slot.key == no_index) continue;
    std::size_t at = home(slot.hash, size);
    while (slots[at].key != no_index) at = at + 1 == size ? 0 : at + 1;
    slots[at] = slot;
  }
  slots_ = std::move(slots);
}

std::uint32_t DirectorySnapshot::find_folded(std::string_view name, std::uint32_t hash) const {
  if (slots_.empty()) return no_index;
  const Slot& slot = slots_[position(name, hash)];
  return slot.key == no_index ? no_index : slot.name.first;
}

bool DirectorySnapshot::known(std::string_view name) const {
  return !slots_.empty() && slots_[position(name, hash(name))].key != no_index;
}

void DirectorySnapshot::prefetch(std::uint32_t hash) const {
  if (!slots_.empty()) __builtin_prefetch(&slots_[home(hash, slots_.size())]);
}

// Most names sit in their home slot; should this one not, the hint is wasted
// and the look-up still right.
void DirectorySnapshot::prefetch_entry(std::uint32_t hash) const {
  if (slots_.empty()) return;
  const Slot& slot = slots_[home(hash, slots_.size())];
  if (slot.key == no_index || slot.hash != hash) return;
  __builtin_prefetch(bytes_.data() + slot.key);
  if (slot.name.first != no_index) __builtin_prefetch(&entries_[slot.name.first]);
}

DirectorySnapshot::Name& DirectorySnapshot::name(Text kept, std::uint32_t hash) {
  make_room(names_ + 1);
  Slot& slot = slots_[position(text(kept), hash)];
  if (slot.key == no_index) {
    slot = {hash, kept.at, {}};
    ++names_;
  }
  return slot.name;
}

std::uint32_t DirectorySnapshot::find(std::string_view name, std::uint32_t hash) const {
  for (std::uint32_t i = find_folded(name, hash); i != no_index; i = entries_[i].next_same_folded)
    if (spelling(i) == name) return i;
  return no_index;
}

}  // namespace veltmora::cmd
