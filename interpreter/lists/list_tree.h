#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interpreter/shell/dos_path.h"

namespace veltmora::cmd {

// The directory a list belongs to, where its names are looked up: the
// program writes its lists where it listed. No name of the list leads out of
// it; every directory beneath it is opened one part at a time, never through
// a link nor a "..", and never by its whole path.
class ListTree {
 public:
  // Opens the directory at `path` (a Linux path). Empty with errno when it
  // cannot be opened or its real path cannot be told.
  static std::optional<ListTree> open(const std::string& path);

  ListTree(ListTree&& other) noexcept;
  ListTree& operator=(ListTree&& other) noexcept;
  ListTree(const ListTree&) = delete;
  ListTree& operator=(const ListTree&) = delete;
  ~ListTree();

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }  // real, without links

  // A directory of the tree as a DOS path names it.
  struct Directory {
    int fd = -1;                // the caller's to close; -1 when not found
    std::string path;           // its real Linux path
    bool outside = false;       // the path leaves the tree
    bool through_link = false;  // a part on the way is a symbolic link, never followed
    // Where a part on the way was missing: the directory before it and the
    // rest of the text from that part on, which may be one name that holds
    // `\` (as `dir /s` writes such a name). Only when fd is -1 and not outside.
    int last_fd = -1;  // the caller's to close too
    std::string last_path;
    std::size_t rest_part = 0;
  };

  // Follows the first `count` parts of `path`: an absolute one must begin
  // with the tree's own path, a relative one starts at the tree. "." stays
  // and ".." goes back a part, on the text; each other part is found with
  // the case-blind rule and must be a directory of the tree.
  // The directories of the path found last stay open, as the next path
  // (`dir /s` lists a tree depth first) mostly shares its first parts.
  Directory find_directory(const DosPath& path, std::size_t count) const;

  // After a directory of the tree was renamed, the parts kept open may no
  // longer be what their names say.
  void forget() const;

 private:
  struct Level {
    std::string part;  // as the path spelled it
    int fd = -1;
    std::string path;
  };

  ListTree(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

  int fd_ = -1;
  std::string path_;
  std::vector<std::string> parts_;     // of path_
  mutable std::vector<Level> levels_;  // below the tree, of the path found last
};

// Opens the subdirectory `name` of `directory_fd` without following a link,
// never leaving the directory. -1 with errno when it is not a directory.
int open_directory_beneath(int directory_fd, const std::string& name);

// The spelling on disk of `name` in the open directory, by the case-blind
// rule: the exact spelling, the all-lower-case one, then the first other
// match in byte order.
std::optional<std::string> spelling_in(int directory_fd, std::string_view name);

// The directory of the list file at `list_path`, where its names are; empty,
// with the reason said, when it cannot be opened.
std::optional<ListTree> open_list_tree(const std::string& list_path);

}  // namespace veltmora::cmd
