#include "interpreter/rename/directory_snapshot.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "common/names/ascii_case.h"

namespace veltmora::cmd {

bool DirectorySnapshot::read(int fd, std::size_t more) {
  // Room for a large directory's names at once, guessed from its size (each
  // entry takes 16 bytes or more of it on the usual file systems), so that
  // the entries and their block of names are seldom copied while they grow;
  // only reserved, what goes unused is never touched. A small directory's
  // size counts whole blocks, mostly room for names it does not have, and
  // memory reserved in small pieces is touched all the same: it grows.
  struct stat info {};
  constexpr off_t large = off_t{1} << 16;
  if (::fstat(fd, &info) == 0 && info.st_size >= large) {
    constexpr std::size_t most = std::size_t{1} << 22;
    const auto size = static_cast<std::size_t>(info.st_size);
    entries_.reserve(std::min(size / 16, most));
    bytes_.reserve(std::min(size, 16 * most));
  }
  // The records as the kernel gives them (linux_dirent64), a block at a time.
  alignas(dirent64) char block[std::size_t{1} << 16];
  for (;;) {
    const ssize_t got = ::getdents64(fd, block, sizeof block);
    if (got < 0) return false;
    if (got == 0) break;
    keep_records({block, static_cast<std::size_t>(got)});
  }
  // The table, made once the names are known, just as large as they need:
  // each new name renames a name here, so the names at most double.
  make_room(entries_.size() + std::min(entries_.size(), more), true);
  file_names();
  return true;
}

namespace {

// Room for `more` items besides, at least doubling, so that growing block by
// block stays linear.
template <class T>
void make_room_for(std::vector<T>& items, std::size_t more) {
  if (items.capacity() - items.size() < more)
    items.reserve(std::max(2 * items.capacity(), items.size() + more));
}

}  // namespace

// A block's names take fewer bytes than the block, and each record at least
// 24 of them: room is made once a block, not once a name.
void DirectorySnapshot::keep_records(std::span<const char> block) {
  make_room_for(bytes_, block.size());
  make_room_for(entries_, block.size() / 24);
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

// Back to front, each name put first in its chain, so that each chain of
// equal folded names runs in directory order, which decides which spelling
// a case-blind look-up meets first. Each hash is made once, `lookahead`
// names before its slot is filled, and kept meanwhile in a ring rather than
// in every entry.
void DirectorySnapshot::file_names() {
  const auto count = static_cast<std::uint32_t>(entries_.size());
  std::array<std::uint32_t, lookahead> hashes{};
  auto hash_ahead = [&](std::uint32_t k) {  // the k-th name from the back
    hashes[k % lookahead] = hash(text(entries_[count - 1 - k].name()));
    prefetch(hashes[k % lookahead]);
  };
  for (std::uint32_t k = 0; k < count && k < lookahead; ++k) hash_ahead(k);
  for (std::uint32_t k = 0; k < count; ++k) {
    const std::uint32_t hash = hashes[k % lookahead];
    if (k + lookahead < count) hash_ahead(k + lookahead);
    Entry& entry = entries_[count - 1 - k];
    Name& slot = name(entry.name(), hash);
    entry.next_same_folded = slot.first;
    slot.first = count - 1 - k;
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
    word = word << 8 | static_cast<unsigned char>(names::fold_lower(c));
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
    if (*kept == '\0' || names::fold_lower(*kept) != names::fold_lower(c)) return false;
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
