#include "directory_snapshot.h"

#include <dirent.h>
#include <unistd.h>

#include <cstring>

#include "platform/ascii_case.h"

namespace veltmora::cmd {

bool DirectorySnapshot::read(int fd) {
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
    entries_.push_back({found->d_name, found->d_ino, found->d_type, no_index, no_index});
  }
  ::closedir(listing);
  names_.reserve(entries_.size());
  // Back to front, so that each chain of equal folded names runs in directory order.
  for (std::uint32_t i = static_cast<std::uint32_t>(entries_.size()); i-- > 0;) {
    Name& slot = name(entries_[i].name);
    entries_[i].next_same_folded = slot.first;
    slot.first = i;
  }
  return true;
}

const std::string& DirectorySnapshot::folded(std::string_view name) const {
  folded_.assign(name);
  for (char& c : folded_) c = platform::fold_lower(c);
  return folded_;
}

std::uint32_t DirectorySnapshot::find_folded(std::string_view name) const {
  const auto found = names_.find(folded(name));
  return found == names_.end() ? no_index : found->second.first;
}

bool DirectorySnapshot::known(std::string_view name) const { return names_.contains(folded(name)); }

DirectorySnapshot::Name& DirectorySnapshot::name(std::string_view name) {
  return names_.try_emplace(folded(name)).first->second;
}

std::uint32_t DirectorySnapshot::find(std::string_view name) const {
  for (std::uint32_t i = find_folded(name); i != no_index; i = entries_[i].next_same_folded)
    if (entries_[i].name == name) return i;
  return no_index;
}

}  // namespace veltmora::cmd
