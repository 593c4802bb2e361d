#include "common/names/directory_name_cache.h"

#include <dirent.h>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "common/names/ascii_case.h"

namespace names {

namespace {

constexpr std::uint32_t watched_events =
    IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_ONLYDIR;
constexpr std::uint32_t end_of_watch = IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;

std::uint64_t folded_hash(std::string_view name) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (char c : name) {
    hash ^= static_cast<unsigned char>(fold_lower(c));
    hash *= 1099511628211ULL;
  }
  hash ^= hash >> 33;  // spreads the last bytes into every bit
  hash *= 0xff51afd7ed558ccdULL;
  return hash ^ (hash >> 33);
}

// The names as a filter of bits, 12 a name: a name never added is answered
// absent but for about one in 150, which then costs a reading only.
class NameFilter {
 public:
  // Holds exactly these.
  void assign(const std::deque<std::uint64_t>& hashes) {
    capacity_ = hashes.size() + 64;
    added_ = 0;
    words_.assign((capacity_ * bits_per_name + 63) / 64, 0);
    for (std::uint64_t hash : hashes) add(hash);
  }
  // False once more names have come in than it was made for: past that, an
  // answer is a reading more often than not.
  bool add(std::uint64_t hash) {
    for (int i = 0; i < probes; ++i) {
      const std::uint64_t bit = place(hash, i);
      words_[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
    return ++added_ <= capacity_;
  }
  bool may_hold(std::uint64_t hash) const {
    for (int i = 0; i < probes; ++i) {
      const std::uint64_t bit = place(hash, i);
      if ((words_[bit / 64] & (std::uint64_t{1} << (bit % 64))) == 0) return false;
    }
    return true;
  }

 private:
  static constexpr std::size_t bits_per_name = 12;
  static constexpr int probes = 4;

  std::uint64_t place(std::uint64_t hash, int i) const {
    const auto mixed = static_cast<std::uint32_t>(hash + (hash >> 32 | 1) * i);
    return (std::uint64_t{mixed} * (words_.size() * 64)) >> 32;
  }

  std::vector<std::uint64_t> words_;
  std::size_t capacity_ = 0;
  std::size_t added_ = 0;
};

// File systems whose every change, from whichever program, inotify reports;
// on others (network, FUSE, overlays) a change may pass unseen.
bool reports_every_change(decltype(statfs::f_type) type) {
  switch (type) {
    case EXT4_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC: return true;
    default: return false;
  }
}

struct WatchedDirectory {
  pid_t owner = 0;  // the process whose inotify instance this is
  int inotify = -1;
  int watch = -1;
  bool known = false;  // names holds the hash of every entry
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
  NameFilter names;
};

std::mutex state_lock;
WatchedDirectory state;

// A child made by fork without exec would share its parent's queue of
// events, and take events the parent needs: it starts afresh. Its copy of
// the parent's descriptor stays open, as its number may stand for another
// file by now.
bool own_instance(WatchedDirectory& w) {
  if (w.owner == ::getpid()) return w.inotify >= 0;
  w = WatchedDirectory{};
  w.owner = ::getpid();
  w.inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  return w.inotify >= 0;
}

// Takes in the events waiting: a name created or moved in joins the set; a
// lost event, or the directory's own move, removal or unmount, ends it.
void take_events(WatchedDirectory& w) {
  alignas(inotify_event) char buffer[16 * 1024];
  for (;;) {
    const ssize_t got = ::read(w.inotify, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) return;
    if (got <= 0) {
      w.known = false;
      return;
    }
    for (ssize_t at = 0; at < got;) {
      inotify_event event{};
      std::memcpy(&event, buffer + at, sizeof event);
      const char* name = buffer + at + sizeof event;
      at += static_cast<ssize_t>(sizeof event + event.len);
      if ((event.mask & IN_Q_OVERFLOW) != 0) w.known = false;
      if (event.wd != w.watch) continue;  // a watch given up
      // The watch's end, or more names than the filter was made for, end
      // what is known.
      const bool ended = (event.mask & end_of_watch) != 0;
      if (ended || (event.len > 0 && !w.names.add(folded_hash({name, ::strnlen(name, event.len)}))))
        w.known = false;
    }
  }
}

// Watches the opened directory itself, through its descriptor, not its path,
// which may name another by now; before the reading, so that an entry made
// while it reads is either read or reported.
bool watch(WatchedDirectory& w, int fd, const std::string& directory) {
  w.known = false;
  struct statfs file_system {};
  struct stat info {};
  // A small directory is read again sooner than an inotify instance is set
  // up and, at the process's end, given back.
  const bool worth_watching = ::fstat(fd, &info) == 0 && info.st_size >= watched_directory_bytes &&
                              ::fstatfs(fd, &file_system) == 0 &&
                              reports_every_change(file_system.f_type);
  int watch = -1;
  if (worth_watching && own_instance(w)) {
    take_events(w);  // what waits is about the names replaced now
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    watch = ::inotify_add_watch(w.inotify, self.c_str(), watched_events);
  }
  if (w.watch >= 0 && w.watch != watch && w.owner == ::getpid())
    ::inotify_rm_watch(w.inotify, w.watch);
  w.watch = watch;
  if (watch < 0) return false;
  w.path = directory;
  w.device = info.st_dev;
  w.inode = info.st_ino;
  return true;
}

const char* linux_directory(const std::string& directory) {
  return directory.empty() ? "/" : directory.c_str();
}

}  // namespace

void read_directory_names(const std::string& directory,
                          const std::function<void(std::string_view)>& each) {
  const std::lock_guard guard(state_lock);
  DIR* listing = ::opendir(linux_directory(directory));
  if (!listing) return;
  const bool keep = watch(state, ::dirfd(listing), directory);
  // In small blocks: freeing one large buffer would raise the size from which
  // malloc maps memory apart, and so the memory the process keeps later.
  std::deque<std::uint64_t> hashes;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(listing);
    if (!entry) break;
    each(entry->d_name);
    if (keep) hashes.push_back(folded_hash(entry->d_name));
  }
  state.known = keep && errno == 0;  // a read cut short knows nothing
  ::closedir(listing);
  state.names.assign(hashes);
}

bool surely_absent(const std::string& directory, std::string_view name) {
  const std::lock_guard guard(state_lock);
  if (!state.known || state.path != directory || state.owner != ::getpid()) return false;
  take_events(state);
  struct stat info {};
  return state.known && ::stat(linux_directory(directory), &info) == 0 &&
         info.st_dev == state.device && info.st_ino == state.inode &&
         !state.names.may_hold(folded_hash(name));
}

}  // namespace names
