#include "interpreter/dir/directory_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <utility>

#include "common/names/ascii_case.h"
#include "interpreter/dir/listing_order.h"
#include "interpreter/dir/name_order.h"
#include "interpreter/shell/dos_path.h"
#include "interpreter/shell/error_text.h"
#include "interpreter/shell/printable.h"

namespace veltmora::cmd {
namespace {

constexpr mode_t write_bits = S_IWUSR | S_IWGRP | S_IWOTH;

// Why a name cannot stand on a line of the listing, or null when it can. A
// line end would cut it into two lines; the end mark 1Ah ends a DOS text file
// for its reader, so every name after it would be lost.
const char* unlistable(std::string_view name) {
  if (std::any_of(name.begin(), name.end(), [](char c) { return c == '\r' || c == '\n'; }))
    return "Name mit Zeilenende ausgelassen";
  if (name.find('\x1A') != std::string_view::npos) return "Name mit Dateiendezeichen ausgelassen";
  return nullptr;
}

EntryKind kind_of(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::file;
  if (S_ISDIR(mode)) return EntryKind::directory;
  return EntryKind::other;
}

// What one directory entry is, stat-ing only when the entry type or the
// options ask for it.
struct EntryFacts {
  EntryKind kind = EntryKind::other;
  bool symlink = false;
  bool stat_done = false;
  bool stat_ok = false;
  struct stat info {};

  void stat_at(int dir_fd, const char* name) {
    if (stat_done) return;
    stat_done = true;
    stat_ok = ::fstatat(dir_fd, name, &info, 0) == 0;
  }
};

EntryFacts examine(int dir_fd, const char* name, unsigned char type) {
  EntryFacts facts;
  switch (type) {
    case DT_REG: facts.kind = EntryKind::file; return facts;
    case DT_DIR: facts.kind = EntryKind::directory; return facts;
    case DT_LNK: facts.symlink = true; break;
    case DT_UNKNOWN: {
      struct stat own {};
      if (::fstatat(dir_fd, name, &own, AT_SYMLINK_NOFOLLOW) != 0) return facts;
      if (!S_ISLNK(own.st_mode)) {
        facts.kind = kind_of(own.st_mode);
        facts.stat_done = facts.stat_ok = true;
        facts.info = own;
        return facts;
      }
      facts.symlink = true;
      break;
    }
    default: return facts;  // fifos, sockets, devices
  }
  // A symbolic link is what it points to; a dangling one is a system entry.
  facts.stat_at(dir_fd, name);
  if (facts.stat_ok) facts.kind = kind_of(facts.info.st_mode);
  return facts;
}

bool attribute_value(AttributeTest::Attribute attribute, const EntryFacts& facts, bool hidden) {
  switch (attribute) {
    case AttributeTest::Attribute::directory: return facts.kind == EntryKind::directory;
    case AttributeTest::Attribute::hidden: return hidden;
    case AttributeTest::Attribute::system: return facts.kind == EntryKind::other;
    case AttributeTest::Attribute::read_only:
      return facts.stat_ok && (facts.info.st_mode & write_bits) == 0;
    case AttributeTest::Attribute::archive: return facts.kind == EntryKind::file;
  }
  return false;
}

bool asks_read_only(const DirOptions& options) {
  return options.attributes &&
         std::any_of(options.attributes->begin(), options.attributes->end(),
                     [](const AttributeTest& test) {
                       return test.attribute == AttributeTest::Attribute::read_only;
                     });
}

// Compares "/a/b" paths part by part in name order, a parent before its children.
bool tree_order(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const std::size_t a_end = std::min(a.find('/', i + 1), a.size());
    const std::size_t b_end = std::min(b.find('/', j + 1), b.size());
    const int order = compare_names(std::string_view(a).substr(i, a_end - i),
                                    std::string_view(b).substr(j, b_end - j));
    if (order != 0) return order < 0;
    i = a_end;
    j = b_end;
  }
  return a.size() - i < b.size() - j;
}

class Walker {
 public:
  Walker(const DirOptions& options, Collected& out)
      : options_(options),
        out_(out),
        hides_hidden_(hides_hidden(options)),
        stat_for_filter_(asks_read_only(options)),
        stat_for_output_(!options.bare || (options.order && keys_need_details(*options.order))) {}

  void run(std::vector<Root> roots) {
    if (!options_.recursive) {
      for (const Root& root : roots) {
        std::vector<const NamePattern*> patterns;
        for (const NamePattern& pattern : root.patterns) patterns.push_back(&pattern);
        visit(AT_FDCWD, root.linux_path.c_str(), root.linux_path, dos_display_path(root.linux_path),
              patterns);
      }
      return;
    }
    // A root inside another root's tree joins that walk when the walk gets there.
    std::stable_sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) {
      return tree_order(a.linux_path, b.linux_path);
    });
    for (Root& root : roots) pending_[root.linux_path] = &root.patterns;
    for (const Root& root : roots)
      if (pending_.count(root.linux_path) != 0)
        visit(AT_FDCWD, root.linux_path.c_str(), root.linux_path, dos_display_path(root.linux_path),
              {});
  }

 private:
  void warn(std::string what, const std::string& dos_path) {
    out_.warnings.push_back(std::move(what) + " - " + printable(dos_path));
  }

  // Reads the directory `name` in `parent_fd` (a root by its whole path).
  // Subdirectories are opened relative to the directory's own descriptor,
  // so neither depth nor the length of the whole path is limited by PATH_MAX;
  // linux_path names the directory for the roots' bookkeeping only.
  void visit(int parent_fd, const char* name, const std::string& linux_path,
             const std::string& dos_path, std::vector<const NamePattern*> patterns) {
    if (const auto own = pending_.find(linux_path); own != pending_.end()) {
      for (const NamePattern& pattern : *own->second) patterns.push_back(&pattern);
      pending_.erase(own);
    }
    if (const char* reason = unlistable(dos_path); reason && options_.recursive && options_.bare) {
      // Every full path below would break the listing.
      warn(reason, dos_path);
      return;
    }
    // Below a root a name is never followed as a link, even one that took a
    // directory's place since it was read.
    const int follow = parent_fd == AT_FDCWD ? 0 : O_NOFOLLOW;
    const int dir_fd = ::openat(parent_fd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | follow);
    const int reading = dir_fd < 0 ? -1 : ::fcntl(dir_fd, F_DUPFD_CLOEXEC, 0);
    DIR* dir = reading < 0 ? nullptr : ::fdopendir(reading);
    if (dir == nullptr) {
      const int error = errno;
      if (reading >= 0) ::close(reading);
      if (dir_fd >= 0) ::close(dir_fd);
      warn(error == EACCES ? error_text(EACCES) : "Verzeichnis nicht lesbar", dos_path);
      return;
    }
    Listing& listing = out_.listing;
    const Place place{dir_fd, static_cast<std::uint32_t>(listing.directories.size()), dos_path,
                      patterns};
    listing.directories.push_back(dos_path);
    const std::size_t first = listing.entries.size();
    std::vector<std::string> subdirectories;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view entry_name = entry->d_name;
      if (entry_name == "." || entry_name == "..") continue;
      list(place, entry->d_name, entry->d_type, subdirectories);
    }
    ::closedir(dir);

    if (options_.recursive) {
      if (options_.order) sort_entries(listing, first, listing.entries.size(), *options_.order);
      std::sort(subdirectories.begin(), subdirectories.end(),
                [](const std::string& a, const std::string& b) { return compare_names(a, b) < 0; });
      for (const std::string& subdirectory : subdirectories)
        visit(dir_fd, subdirectory.c_str(), join_linux_path(linux_path, subdirectory),
              join_dos(dos_path, subdirectory), patterns);
    }
    ::close(dir_fd);
  }

  // The directory being read.
  struct Place {
    int fd;
    std::uint32_t index;  // in the listing's directories
    const std::string& dos_path;
    const std::vector<const NamePattern*>& patterns;
  };

  // One entry as read; `c_name` ends in a NUL. A subdirectory that the walk
  // goes into is added to `subdirectories`.
  void list(const Place& place, const char* c_name, unsigned char type,
            std::vector<std::string>& subdirectories) {
    const std::string_view entry_name = c_name;
    const bool matched =
        std::any_of(place.patterns.begin(), place.patterns.end(),
                    [&](const NamePattern* pattern) { return matches(*pattern, entry_name); });
    if (!matched && !options_.recursive) return;
    EntryFacts facts = examine(place.fd, c_name, type);
    const bool hidden = entry_name.starts_with('.');
    bool reported = false;
    if (options_.recursive && facts.kind == EntryKind::directory && !facts.symlink &&
        !(hidden && hides_hidden_)) {
      if (const char* reason = unlistable(entry_name)) {
        warn(reason, join_dos(place.dos_path, entry_name));
        reported = true;
      } else {
        subdirectories.emplace_back(entry_name);
      }
    }
    if (!matched) return;
    if (stat_for_filter_) facts.stat_at(place.fd, c_name);
    if (!passes(facts, hidden)) return;
    if (const char* reason = unlistable(entry_name)) {
      if (!reported) warn(reason, join_dos(place.dos_path, entry_name));
      return;
    }
    if (stat_for_output_) facts.stat_at(place.fd, c_name);
    add_entry(entry_name, place.index, facts);
  }

  static std::string join_dos(const std::string& dos_path, std::string_view name) {
    std::string joined = dos_path;
    if (!joined.ends_with('\\')) joined += '\\';
    joined += name;
    return joined;
  }

  bool passes(const EntryFacts& facts, bool hidden) const {
    if (!options_.attributes) return !hidden && facts.kind != EntryKind::other;
    return std::all_of(options_.attributes->begin(), options_.attributes->end(),
                       [&](const AttributeTest& test) {
                         return attribute_value(test.attribute, facts, hidden) == test.wanted;
                       });
  }

  void add_entry(std::string_view name, std::uint32_t directory_index, const EntryFacts& facts) {
    Listing& listing = out_.listing;
    Entry entry;
    entry.name_offset = listing.add_name(name);
    entry.name_length = static_cast<std::uint32_t>(name.size());
    entry.directory = directory_index;
    entry.set_kind(facts.kind);
    listing.entries.push_back(entry);
    if (!stat_for_output_) return;
    EntryDetails details;
    if (facts.stat_ok) {
      details.size =
          facts.kind == EntryKind::directory ? 0 : static_cast<std::uint64_t>(facts.info.st_size);
      details.mtime_ns = static_cast<std::int64_t>(facts.info.st_mtim.tv_sec) * 1'000'000'000 +
                         facts.info.st_mtim.tv_nsec;
    }
    listing.details.push_back(details);
  }

  const DirOptions& options_;
  Collected& out_;
  const bool hides_hidden_;
  const bool stat_for_filter_;
  const bool stat_for_output_;
  std::map<std::string, const std::vector<NamePattern>*> pending_;
};

}  // namespace

Collected collect_listing(std::vector<Root> roots, const DirOptions& options) {
  Collected out;
  Walker(options, out).run(std::move(roots));
  return out;
}

}  // namespace veltmora::cmd
