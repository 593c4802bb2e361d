#include "interpreter/rename/rename_plan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/posix/directory_flock.h"
#include "common/posix/open_file_limit.h"
#include "interpreter/rename/check_texts.h"
#include "interpreter/rename/directory_snapshot.h"
#include "interpreter/rename/plan_check.h"
#include "interpreter/shell/dos_path.h"
#include "interpreter/shell/error_text.h"
#include "interpreter/shell/printable.h"

namespace veltmora::cmd {

namespace {

// The undo list names every file by a quoted DOS path, one per line.
bool fits_undo_list(std::string_view text) {
  return text.find_first_of(std::string_view("\"\\\r\n\x1A\0", 6)) == std::string_view::npos;
}

// Where a source's name starts: after the last backslash of a DOS path, or
// after its drive.
struct SourcePlace {
  std::string_view parent;  // the directory as spelled, empty for the current one
  std::string_view name;
};

SourcePlace place_of(std::string_view source) {
  if (!is_dos_path(source)) return {{}, source};
  const std::size_t slash = source.find_last_of('\\');
  const std::size_t name_at = slash == std::string_view::npos ? 2 : slash + 1;
  return {source.substr(0, name_at), source.substr(name_at)};
}

// Of a line's names, as the snapshots file them.
struct NameHashes {
  // The old name's last part; once the line is looked up ahead, the entry
  // spelled so instead, as the hash is then no longer needed.
  std::uint32_t name = 0;
  std::uint32_t target = 0;
};

// What the check knows of a directory beside its names.
struct Place {
  bool path_fits = false;      // the undo list can name the directory
  bool probed = false;         // one name's number compared with stat's
  bool numbers_agree = false;  // and they were the same
};

class Checker {
 public:
  Checker(const RenameList& list, const ListTree& tree)
      : list_(list), tree_(tree), check_(list.renames.size()) {
    for (const ListRename& rename : list.renames) target_bytes_ += rename.target.size() + 1;
  }

  RenamePlan run() {
    take_sources();
    return check_.finish([this](std::uint32_t rename) { return list_.renames[rename].target; });
  }

 private:
  void take_sources() {
    const std::vector<ListRename>& renames = list_.renames;
    // The names' hashes need no directory: each is made once, `ahead` lines
    // before its line is taken, and kept meanwhile in a ring rather than in
    // a table as long as the list, whose every page would cost a fault.
    constexpr std::size_t ahead = DirectorySnapshot::lookahead;
    std::array<NameHashes, 2 * ahead> hashes{};
    auto hash_line = [&](std::size_t i) {
      hashes[i % hashes.size()] = {DirectorySnapshot::hash(place_of(renames[i].source).name),
                                   DirectorySnapshot::hash(renames[i].target)};
    };
    for (std::size_t i = 0; i < renames.size() && i < ahead; ++i) hash_line(i);
    for (std::size_t i = 0; i < renames.size(); ++i) {
      if (i + ahead < renames.size()) {
        hash_line(i + ahead);
        hint_source(renames[i + ahead], hashes[(i + ahead) % hashes.size()], false);
      }
      if (i + ahead / 2 < renames.size())
        hint_source(renames[i + ahead / 2], hashes[(i + ahead / 2) % hashes.size()], true);
      take_source(renames[i], static_cast<std::uint32_t>(i), hashes[i % hashes.size()]);
      if (check_.stopped()) return;
    }
  }

  void problem(std::size_t line, std::string message) { check_.problem(line, std::move(message)); }

  // Takes over `fd`, a directory of the tree at `real_path`, and locks it
  // against other runs before anything in it is looked at.
  std::uint32_t open_directory(int fd, std::string real_path) {
    if (fd < 0) {
      too_many_open_ = too_many_open_ || errno == EMFILE || errno == ENFILE;
      return no_index;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
      ::close(fd);
      return no_index;
    }
    const FileIdentity identity{info.st_dev, info.st_ino};
    if (const auto known = directory_by_identity_.find(identity);
        known != directory_by_identity_.end()) {
      ::close(fd);
      return known->second;
    }
    if (posix::flock_directory(fd) == posix::DirectoryFlock::held_elsewhere) {
      check_.busy(dos_display_path(real_path));
      ::close(fd);
      return no_index;
    }
    DirectorySnapshot snapshot;
    // Each new name here renames a name here, so the names at most double.
    if (!snapshot.read(fd, static_cast<std::uint64_t>(info.st_size), list_.renames.size(),
                       target_bytes_)) {
      ::close(fd);
      return no_index;
    }
    places_.push_back({fits_undo_list(real_path)});
    const bool others_files_kept =
        (info.st_mode & S_ISVTX) != 0 && ::geteuid() != 0 && ::geteuid() != info.st_uid;
    const std::uint32_t index = check_.add_directory(
        {std::move(real_path), fd, identity, others_files_kept}, std::move(snapshot));
    directory_by_identity_.emplace(identity, index);
    return index;
  }

  // The directory a source lives in, each spelling of it resolved once;
  // `path`, the source taken apart, is read only where the spelling is not
  // the last line's.
  std::uint32_t directory_of(std::string_view parent_text, const DosPath* path) {
    if (parent_text == last_parent_text_) return last_directory_;
    last_parent_text_.assign(parent_text);
    last_directory_ = directory_of_text(parent_text, path);
    return last_directory_;
  }

  std::uint32_t directory_of_text(std::string_view parent_text, const DosPath* path) {
    const auto [slot, inserted] =
        directory_by_text_.try_emplace(std::string(parent_text), no_index);
    if (!inserted) return slot->second;
    if (path == nullptr) {
      slot->second = open_directory(::fcntl(tree_.fd(), F_DUPFD_CLOEXEC, 0), tree_.path());
    } else {
      ListTree::Directory found = tree_.find_directory(*path, path->parts.size() - 1);
      if (found.last_fd >= 0) ::close(found.last_fd);
      if (found.outside) outside_.insert(slot->first);
      if (found.through_link) through_link_.insert(slot->first);
      if (found.fd >= 0) slot->second = open_directory(found.fd, std::move(found.path));
    }
    return slot->second;
  }

  // Where a DOS path did not lead to a directory of the tree, the name may
  // be one that holds `\`: the whole text in the list's own directory (a
  // bare name), or, as `dir /s` writes it, the rest of the path from the
  // first part that is not there. Sets `directory` and `name` when found.
  bool find_literal(std::string_view source, const std::optional<DosPath>& path,
                    std::uint32_t& directory, std::string_view& name) {
    struct stat info {};
    if (::fstatat(tree_.fd(), std::string(source).c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
      directory = directory_of("", nullptr);
      name = source;
      return directory != no_index;
    }
    if (!path || path->parts.empty()) return false;
    ListTree::Directory found = tree_.find_directory(*path, path->parts.size() - 1);
    if (found.fd >= 0) ::close(found.fd);
    if (found.last_fd < 0) return false;
    // The rest as written: the text after the part's place in the source.
    std::size_t at = source.size() >= 2 && source[1] == ':' ? 2 : 0;
    for (std::size_t part = 0; part <= found.rest_part; ++part) {
      at = source.find(path->parts[part], at);
      if (part < found.rest_part) at += path->parts[part].size();
    }
    const std::string_view rest = source.substr(at);
    if (::fstatat(found.last_fd, std::string(rest).c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      ::close(found.last_fd);
      return false;
    }
    directory = open_directory(found.last_fd, std::move(found.last_path));
    name = rest;
    return directory != no_index;
  }

  // The directory's own inode numbers spare a stat call per name. A directory
  // entry may be a mount point, whose number is the covered one, and some
  // file systems (overlays) give other numbers than stat: there stat decides.
  std::optional<FileIdentity> identity_of(std::uint32_t directory,
                                          const DirectorySnapshot::Entry& entry) {
    Place& work = places_[directory];
    const PlanDirectory& place = check_.directory(directory);
    const bool plain = entry.type == DirectorySnapshot::Type::other;
    if (work.numbers_agree && plain && work.probed)
      return FileIdentity{place.identity.device, entry.inode};
    struct stat info {};
    if (::fstatat(place.fd, check_.snapshot(directory).c_text(entry.name()), &info,
                  AT_SYMLINK_NOFOLLOW) != 0)
      return std::nullopt;
    if (!work.probed && plain) {
      work.probed = true;
      work.numbers_agree = info.st_ino == entry.inode && info.st_dev == place.identity.device;
    }
    return FileIdentity{info.st_dev, info.st_ino};
  }

  // The look-ups of a line wait on memory; hinting those of the lines ahead
  // overlaps the waits. Only a line in the directory of the lines now taken
  // (they come grouped by directory) is hinted, so that a hint opens nothing.
  void hint_source(const ListRename& rename, NameHashes hashes, bool slot_fetched) const {
    const SourcePlace place = place_of(rename.source);
    if (last_directory_ == no_index || place.parent != last_parent_text_) return;
    const DirectorySnapshot& snapshot = check_.snapshot(last_directory_);
    if (slot_fetched)
      snapshot.prefetch_entry(hashes.name);
    else
      snapshot.prefetch(hashes.name);
  }

  void take_source(const ListRename& rename, std::uint32_t index, NameHashes hashes) {
    const std::string_view source = rename.source;
    std::uint32_t directory = no_index;
    const SourcePlace where = place_of(source);
    std::optional<DosPath> path;
    std::string_view name = where.name;
    if (is_dos_path(source)) {
      // Lines come grouped by directory: a path is taken apart only where its
      // directory is not the last line's.
      const bool invalid_name = name.empty() || name == "." || name == "..";
      if (where.parent == last_parent_text_ && last_directory_ != no_index && !invalid_name) {
        directory = last_directory_;
      } else {
        path = split_dos_path(source);
        if (path && names_an_entry(*path)) directory = directory_of(where.parent, &*path);
      }
      if (check_.stopped()) return;
      if (directory == no_index && !too_many_open_ &&
          !find_literal(source, path, directory, name)) {
        if (check_.stopped()) return;
        if (outside_.contains(where.parent))
          return problem(rename.line,
                         "Außerhalb des Verzeichnisses der Liste - " + printable(source));
        if (through_link_.contains(where.parent))
          return problem(rename.line,
                         "Symbolischer Verweis im Pfad, nicht gefolgt - " + printable(source));
      }
      if (!path && directory == no_index)
        return problem(rename.line, "Ungültiges Laufwerk - " + printable(source));
      if (directory == no_index && !names_an_entry(*path))
        return problem(rename.line, "Ungültiger Name - " + printable(source));
    } else {
      directory = directory_of("", nullptr);
    }
    if (check_.stopped()) return;
    if (directory == no_index)
      return problem(rename.line,
                     (too_many_open_ ? error_text(EMFILE) + " - " : error_text(ENOTDIR) + " - ") +
                         printable(source));
    if (!places_[directory].path_fits)
      return problem(rename.line, "Pfad nicht in einer Liste darstellbar - " +
                                      printable(check_.directory(directory).path));

    if (name.size() != where.name.size()) hashes.name = DirectorySnapshot::hash(name);
    const std::uint32_t found = check_.find_source(directory, name, hashes.name);
    if (found == no_index) return problem(rename.line, check_text::not_found(source));
    const auto identity = identity_of(directory, check_.snapshot(directory).entry(found));
    if (!identity) return problem(rename.line, check_text::not_found(source));
    check_.take_source(rename.line, source, directory, found, *identity, index, hashes.target);
  }

  const RenameList& list_;
  const ListTree& tree_;
  PlanCheck check_;
  std::size_t target_bytes_ = 0;  // the new names' copies, at most, in one directory
  std::vector<Place> places_;     // beside the check's directories
  std::unordered_map<std::string, std::uint32_t> directory_by_text_;
  std::string last_parent_text_ = std::string(1, '\0');  // lines come grouped by directory
  std::uint32_t last_directory_ = no_index;
  std::unordered_map<FileIdentity, std::uint32_t> directory_by_identity_;
  bool too_many_open_ = false;
  // Parents' texts that lead out of the tree, or through a link.
  std::set<std::string, std::less<>> outside_;
  std::set<std::string, std::less<>> through_link_;
};

}  // namespace

RenamePlan check_rename_plan(const RenameList& list, const ListTree& tree) {
  // Each directory stays open for the run; a list from a large /s listing
  // names many of them.
  posix::raise_open_file_limit();
  return Checker(list, tree).run();
}

}  // namespace veltmora::cmd
