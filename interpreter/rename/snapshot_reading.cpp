// A directory's names read with getdents64, where directories are open as
// descriptors.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "interpreter/rename/directory_snapshot.h"

namespace veltmora::cmd {

namespace {

// Room for `more` items besides, at least doubling, so that growing block by
// block stays linear.
template <class T>
void make_room_for(std::vector<T>& items, std::size_t more) {
  if (items.capacity() - items.size() < more)
    items.reserve(std::max(2 * items.capacity(), items.size() + more));
}

}  // namespace

bool DirectorySnapshot::read(int fd, std::uint64_t size, std::size_t more, std::size_t more_bytes) {
  // Room for a large directory's names at once, guessed from its size (each
  // entry takes 16 bytes or more of it on the usual file systems, its name
  // seldom more than twice that), and for the copies to come, so that the
  // entries and their block of names are seldom copied while they grow: a
  // copy touches a second block, and first touches cost more than the
  // copying. Only reserved, what goes unused is never touched. A small
  // directory's size counts whole blocks, mostly room for names it does not
  // have, and memory reserved in small pieces is touched all the same: it
  // grows.
  constexpr std::uint64_t large = std::uint64_t{1} << 16;
  if (size >= large) {
    constexpr std::uint64_t most = std::uint64_t{1} << 22;
    const std::uint64_t names = std::min(2 * size, 32 * most);
    entries_.reserve(static_cast<std::size_t>(std::min(size / 16, most)));
    bytes_.reserve(static_cast<std::size_t>(names + std::min<std::uint64_t>(more_bytes, names)));
  }
  // The records as the kernel gives them (linux_dirent64), a block at a time.
  alignas(dirent64) char block[std::size_t{1} << 16];
  for (;;) {
    const ssize_t got = ::getdents64(fd, block, sizeof block);
    if (got < 0) return false;
    if (got == 0) break;
    keep_records({block, static_cast<std::size_t>(got)});
  }
  file_all(more);
  return true;
}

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
    const Type kind = type == DT_DIR       ? Type::directory
                      : type == DT_UNKNOWN ? Type::unknown
                                           : Type::other;
    entries_.push_back(
        {inode, kept.at, no_index, no_index, static_cast<std::uint16_t>(kept.size), kind});
  }
}

}  // namespace veltmora::cmd
