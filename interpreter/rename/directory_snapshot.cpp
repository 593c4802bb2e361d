#include "interpreter/rename/directory_snapshot.h"

#include <algorithm>
#include <array>

namespace veltmora::cmd {

void DirectorySnapshot::add(std::string_view name, std::uint64_t inode, Type type) {
  const Text kept = keep(name);
  entries_.push_back(
      {inode, kept.at, no_index, no_index, static_cast<std::uint16_t>(kept.size), type});
}

// The table, made once the names are known, just as large as they need:
// each new name renames a name here, so the names at most double.
void DirectorySnapshot::file_all(std::size_t more) {
  make_room(entries_.size() + std::min(entries_.size(), more), true);
  file_names();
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

// The hash scaled to the table rather than masked, so that the table need
// not be a power of two long.
std::size_t DirectorySnapshot::home(std::uint32_t hash, std::size_t size) {
  return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * size) >> 32);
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
