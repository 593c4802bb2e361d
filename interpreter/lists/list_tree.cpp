/*
 * Resolves DOS paths to directories at or below one root directory, going down part by part from
 * open descriptors instead of handing whole paths to the kernel. The directories opened for the
 * last path stay open as levels, so a following path with the same beginning reuses them. Each
 * part is tried as written first and then by a spelling that differs in case. Links are not
 * followed below the root, and paths that lead out of it are reported as outside.
 */
#include "interpreter/lists/list_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "common/names/ascii_case.h"
#include "interpreter/shell/error_text.h"
#include "interpreter/shell/output.h"
#include "interpreter/shell/printable.h"

namespace veltmora::cmd {
namespace {

// Expects an absolute path, so the search begins after the leading slash: "/a/b" gives "a" and
// "b", while "/" gives no parts.
std::vector<std::string> parts_of(const std::string& linux_path) {
  std::vector<std::string> parts;
  std::size_t begin = 1;
  while (begin < linux_path.size()) {
    std::size_t end = linux_path.find('/', begin);
    if (end == std::string::npos) end = linux_path.size();
    if (end > begin) parts.push_back(linux_path.substr(begin, end - begin));
    begin = end + 1;
  }
  return parts;
}

// The link itself is looked at, so a link whose target is gone still counts as existing.
bool exists_in(int directory_fd, const std::string& name) {
  struct stat info {};
  return ::fstatat(directory_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

ListTree::Directory leaving() {
  ListTree::Directory outside;
  outside.outside = true;
  return outside;
}

bool is_link(int directory_fd, const std::string& name) {
  struct stat info {};
  return ::fstatat(directory_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISLNK(info.st_mode);
}

}  // namespace

// Returns a descriptor the caller must close, or -1 with errno set.
int open_directory_beneath(int directory_fd, const std::string& name) {
  constexpr int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  open_how how{};
  how.flags = flags;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
  const long fd = ::syscall(SYS_openat2, directory_fd, name.c_str(), &how, sizeof how);
  if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) return static_cast<int>(fd);
  // A kernel without openat2 (or a filter refusing it): one part, no link.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    errno = ENOENT;
    return -1;
  }
  return ::openat(directory_fd, name.c_str(), flags);
}

// Tries the exact name, then its lower-case form, and reads the directory only when both are
// absent. Among several matches the smallest in byte order wins, so the result does not depend on
// the order of the entries: for "Foo", "FOO" is chosen before "fOO".
std::optional<std::string> spelling_in(int directory_fd, std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  std::string exact(name);
  if (exists_in(directory_fd, exact)) return exact;
  std::string lowered = names::to_lower_ascii(name);
  if (lowered != exact && exists_in(directory_fd, lowered)) return lowered;
  // Opened anew because closedir closes the descriptor it was given, and directory_fd has to stay
  // open with its own read position.
  const int reading = ::openat(directory_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = reading < 0 ? nullptr : ::fdopendir(reading);
  if (dir == nullptr) {
    if (reading >= 0) ::close(reading);
    return std::nullopt;
  }
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view candidate = entry->d_name;
    if (names::equal_folded(candidate, name) && (!best || candidate < *best))
      best = std::string(candidate);
  }
  ::closedir(dir);
  return best;
}

std::optional<ListTree> ListTree::open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) {
    // Kept across close, which may change errno; open_list_tree builds its message from it.
    const int error = errno;
    ::close(fd);
    errno = error;
    return std::nullopt;
  }
  ListTree tree(fd, real);
  std::free(real);
  tree.parts_ = parts_of(tree.path_);
  return tree;
}

// The source is left with -1 and no levels, so its destructor closes nothing that now belongs
// here.
ListTree::ListTree(ListTree&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      parts_(std::move(other.parts_)),
      levels_(std::exchange(other.levels_, {})) {}

ListTree& ListTree::operator=(ListTree&& other) noexcept {
  if (this != &other) {
    forget();
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    parts_ = std::move(other.parts_);
    levels_ = std::exchange(other.levels_, {});
  }
  return *this;
}

ListTree::~ListTree() {
  forget();
  if (fd_ >= 0) ::close(fd_);
}

// Looks up the first `count` parts of `path`. Although const, it changes the cached levels, so
// calls on one tree must not overlap. The descriptors handed out are duplicates: closing them
// leaves the cache intact, and they outlast it.
ListTree::Directory ListTree::find_directory(const DosPath& path, std::size_t count) const {
  // The parts with "." and ".." taken on the text, each with the index of
  // the part of `path` it came from. An absolute path must then begin with
  // the tree's own path; a relative one may never go back past its start.
  std::vector<std::pair<std::string_view, std::size_t>> kept;
  for (std::size_t i = 0; i < count && i < path.parts.size(); ++i) {
    const std::string_view part = path.parts[i];
    if (part == ".") continue;
    if (part != "..") {
      kept.emplace_back(part, i);
    } else if (!kept.empty()) {
      // With nothing left to take back, ".." in an absolute path stays at "/", whereas a relative
      // path would leave the tree.
      kept.pop_back();
    } else if (!path.absolute) {
      return leaving();
    }
  }
  std::size_t first_below = 0;
  if (path.absolute) {
    if (kept.size() < parts_.size()) return leaving();
    for (std::size_t k = 0; k < parts_.size(); ++k)
      if (kept[k].first != parts_[k]) return leaving();
    first_below = parts_.size();
  }

  // The parts shared with the path found last are open already.
  std::size_t same = 0;
  while (same < levels_.size() && first_below + same < kept.size() &&
         levels_[same].part == kept[first_below + same].first)
    ++same;
  // Levels past the shared beginning belong to the old path. After a\b\c, a look-up of a\b\d keeps
  // two levels, closes c and opens d.
  while (levels_.size() > same) {
    ::close(levels_.back().fd);
    levels_.pop_back();
  }
  for (std::size_t k = first_below + same; k < kept.size(); ++k) {
    const auto& [part, index] = kept[k];
    const int fd = levels_.empty() ? fd_ : levels_.back().fd;
    const std::string& real = levels_.empty() ? path_ : levels_.back().path;
    // The exact spelling comes first by the rule: opening it is the look-up.
    std::optional<std::string> spelling;
    int next = -1;
    if (!part.empty() && part.find('/') == std::string_view::npos) {
      next = open_directory_beneath(fd, std::string(part));
      if (next >= 0) spelling = std::string(part);
    }
    if (next < 0) {
      spelling = spelling_in(fd, part);
      next = spelling ? open_directory_beneath(fd, *spelling) : -1;
    }
    // Asked after the failed open, to tell a link from a part that is missing or cannot be opened
    // as a directory.
    if (next < 0 && spelling && is_link(fd, *spelling)) {
      Directory linked;
      linked.through_link = true;
      return linked;
    }
    if (next < 0) {
      Directory missing;
      missing.last_fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
      missing.last_path = real;
      // An index into path.parts, not into kept: for a\..\b\c with b missing it is 2.
      missing.rest_part = index;
      return missing;
    }
    // The new level is complete before push_back may move the vector, which matters because `real`
    // can refer to a path inside it.
    levels_.push_back(
        {std::string(part), next, real == "/" ? "/" + *spelling : real + "/" + *spelling});
  }
  Directory found;
  found.fd = ::fcntl(levels_.empty() ? fd_ : levels_.back().fd, F_DUPFD_CLOEXEC, 0);
  found.path = levels_.empty() ? path_ : levels_.back().path;
  return found;
}

// Closes the cached levels but not the root, so the next look-up starts from the root again.
void ListTree::forget() const {
  for (const Level& level : levels_) ::close(level.fd);
  levels_.clear();
}

std::optional<ListTree> open_list_tree(const std::string& list_path) {
  const std::size_t slash = list_path.find_last_of('/');
  // "list.txt" gives ".", "/list.txt" gives "/" where the substring would be empty, and
  // "a/b/list.txt" gives "a/b".
  const std::string directory = slash == std::string::npos ? "."
                                : slash == 0               ? "/"
                                                           : list_path.substr(0, slash);
  auto tree = ListTree::open(directory);
  if (!tree)
    say("Verzeichnis der Liste nicht lesbar - " + printable(directory) + ": " + error_text(errno));
  return tree;
}

}  // namespace veltmora::cmd
