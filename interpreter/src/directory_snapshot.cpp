#include "directory_snapshot.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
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

std::size_t DirectorySnapshot::position(std::uint32_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.key == no_index ||
        (slot.hash == hash && platform::equal_folded(bytes_.data() + slot.key, folded_)))
      return at;
  }
}

void DirectorySnapshot::make_room(std::size_t count) {
  const std::size_t wanted = std::bit_ceil(std::max<std::size_t>(16, 2 * count));
  if (wanted <= slots_.size()) return;
  std::vector<Slot> slots(wanted);
  for (const Slot& slot : slots_) {
    if (slot.key == no_index) continue;
    std::size_t at = slot.hash & (wanted - 1);
    while (slots[at].key != no_index) at = (at + 1) & (wanted - 1);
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
