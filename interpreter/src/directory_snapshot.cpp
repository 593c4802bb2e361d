#include "directory_snapshot.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/ascii_case.h"

namespace veltmora::cmd {

bool DirectorySnapshot::read(int fd, std::size_t more) {
  const int own = ::dup(fd);
  if (own < 0) return false;
  DIR* listing = ::fdopendir(own);
  if (listing == nullptr) {
    ::close(own);
    return false;
  }
  ::rewinddir(listing);
  while (const dirent* found = ::readdir(listing)) {
    if (std::strcmp(found->d_name, ".") == 0 || std::strcmp(found->d_name, "..") == 0) continue;
    entries_.push_back({found->d_ino, keep(found->d_name), no_index, no_index, found->d_type});
  }
  ::closedir(listing);
  make_room(entries_.size() + std::min(entries_.size(), more));
  // Back to front, so that each chain of equal folded names runs in directory order.
  for (std::uint32_t i = static_cast<std::uint32_t>(entries_.size()); i-- > 0;) {
    Name& slot = name(entries_[i].name);
    entries_[i].next_same_folded = slot.first;
    slot.first = i;
  }
  return true;
}

DirectorySnapshot::Text DirectorySnapshot::keep(std::string_view text) {
  const Text kept{static_cast<std::uint32_t>(bytes_.size()),
                  static_cast<std::uint32_t>(text.size())};
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  bytes_.push_back('\0');
  return kept;
}

std::uint32_t DirectorySnapshot::fold(std::string_view name) const {
  folded_.assign(name);
  for (char& c : folded_) c = platform::fold_lower(c);
  return static_cast<std::uint32_t>(std::hash<std::string_view>()(folded_));
}

// The hash scaled to the table rather than masked, so that the table need
// not be a power of two long.
std::size_t DirectorySnapshot::home(std::uint32_t hash, std::size_t size) {
  return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * size) >> 32);
}

std::size_t DirectorySnapshot::position(std::uint32_t hash) const {
  for (std::size_t at = home(hash, slots_.size());; at = at + 1 == slots_.size() ? 0 : at + 1) {
    const Slot& slot = slots_[at];
    if (slot.key == no_index ||
        (slot.hash == hash && platform::equal_folded(bytes_.data() + slot.key, folded_)))
      return at;
  }
}

// At most two thirds full; growing doubles, so that adding names one by one
// stays linear.
void DirectorySnapshot::make_room(std::size_t count) {
  if (3 * count < 2 * slots_.size()) return;
  const std::size_t size = std::max({std::size_t{16}, 3 * count / 2 + 1, 2 * slots_.size()});
  std::vector<Slot> slots(size);
  for (const Slot& slot : slots_) {
    if (slot.key == no_index) continue;
    std::size_t at = home(slot.hash, size);
    while (slots[at].key != no_index) at = at + 1 == size ? 0 : at + 1;
    slots[at] = slot;
  }
  slots_ = std::move(slots);
}

std::uint32_t DirectorySnapshot::find_folded(std::string_view name) const {
  if (slots_.empty()) return no_index;
  const Slot& slot = slots_[position(fold(name))];
  return slot.key == no_index ? no_index : slot.name.first;
}

bool DirectorySnapshot::known(std::string_view name) const {
  return !slots_.empty() && slots_[position(fold(name))].key != no_index;
}

DirectorySnapshot::Name& DirectorySnapshot::name(Text kept) {
  make_room(names_ + 1);
  const std::uint32_t hash = fold(text(kept));
  Slot& slot = slots_[position(hash)];
  if (slot.key == no_index) {
    slot = {hash, kept.at, {}};
    ++names_;
  }
  return slot.name;
}

std::uint32_t DirectorySnapshot::find(std::string_view name) const {
  for (std::uint32_t i = find_folded(name); i != no_index; i = entries_[i].next_same_folded)
    if (spelling(i) == name) return i;
  return no_index;
}

}  // namespace veltmora::cmd
