#include "interpreter/rename/rename_plan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/names/ascii_case.h"
#include "common/posix/directory_flock.h"
#include "common/posix/open_file_limit.h"
#include "interpreter/rename/check_texts.h"
#include "interpreter/rename/directory_snapshot.h"
#include "interpreter/rename/step_order.h"
#include "interpreter/shell/dos_path.h"
#include "interpreter/shell/error_text.h"
#include "interpreter/shell/printable.h"

namespace veltmora::cmd {

RenamePlan::~RenamePlan() {
  for (const PlanDirectory& directory : directories)
    if (directory.fd >= 0) ::close(directory.fd);
}

RenamePlan::RenamePlan(RenamePlan&& other) noexcept
    : directories(std::exchange(other.directories, {})),
      steps(std::move(other.steps)),
      problems(std::move(other.problems)),
      busy(std::move(other.busy)),
      files(other.files),
      names(std::move(other.names)),
      temporaries(std::move(other.temporaries)) {}

RenamePlan& RenamePlan::operator=(RenamePlan&& other) noexcept {
  if (this != &other) {
    for (const PlanDirectory& directory : directories)
      if (directory.fd >= 0) ::close(directory.fd);
    directories = std::exchange(other.directories, {});
    steps = std::move(other.steps);
    problems = std::move(other.problems);
    busy = std::move(other.busy);
    files = other.files;
    names = std::move(other.names);
    temporaries = std::move(other.temporaries);
  }
  return *this;
}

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

std::size_t depth(const std::string& path) {
  return path == "/" ? 0 : static_cast<std::size_t>(std::count(path.begin(), path.end(), '/'));
}

struct Entry {  // one rename of the list
  std::size_t line = 0;
  std::uint32_t directory = 0;
  DirectorySnapshot::Text source;  // both kept by the directory's snapshot
  DirectorySnapshot::Text target;  // once the sources are all found
  std::uint32_t target_hash = 0;
  FileIdentity identity;
};

// Of a line's names, as the snapshots file them.
struct NameHashes {
  // The old name's last part; once the line is looked up ahead, the entry
  // spelled so instead, as the hash is then no longer needed.
  std::uint32_t name = 0;
  std::uint32_t target = 0;
};

struct Workspace {
  DirectorySnapshot snapshot;
  std::vector<std::uint32_t> entries;  // in line order
  std::size_t next_temporary = 1;
  bool path_fits = false;      // the undo list can name the directory
  bool probed = false;         // one name's number compared with stat's
  bool numbers_agree = false;  // and they were the same
};

class Checker {
 public:
  Checker(const RenameList& list, const ListTree& tree) : list_(list), tree_(tree) {}

  RenamePlan run() {
    entries_.reserve(list_.renames.size());
    links_.reserve(list_.renames.size());
    take_sources();
    keep_targets();
    check_same_files();
    check_targets();
    // Given back before the steps are made, so that the peak holds only one of them.
    for (Workspace& work : work_) work.snapshot.drop_entries();
    plan_.files = entries_.size();
    if (plan_.problems.empty()) order();
    for (Workspace& work : work_) plan_.names.push_back(work.snapshot.take_bytes());
    std::stable_sort(plan_.problems.begin(), plan_.problems.end(),
                     [](const ListProblem& a, const ListProblem& b) { return a.line < b.line; });
    return std::move(plan_);
  }

 private:
  void take_sources() {
    const std::vector<ListRename>& renames = list_.renames;
    // The names' hashes need no directory, so they are made before the first
    // one is read, each once.
    std::vector<NameHashes> hashes;
    hashes.reserve(renames.size());
    for (const ListRename& rename : renames)
      hashes.push_back({DirectorySnapshot::hash(place_of(rename.source).name),
                        DirectorySnapshot::hash(rename.target)});
    constexpr std::size_t ahead = DirectorySnapshot::lookahead;
    for (std::size_t i = 0; i < renames.size(); ++i) {
      if (i + ahead < renames.size()) hint_source(renames[i + ahead], hashes[i + ahead], false);
      if (i + ahead / 2 < renames.size())
        hint_source(renames[i + ahead / 2], hashes[i + ahead / 2], true);
      take_source(renames[i], hashes[i]);
      if (!plan_.busy.empty()) return;
    }
  }

  void problem(std::size_t line, std::string message) {
    plan_.problems.push_back({line, std::move(message)});
  }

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
      plan_.busy = dos_display_path(real_path);
      ::close(fd);
      return no_index;
    }
    Workspace work;
    work.path_fits = fits_undo_list(real_path);
    if (!work.snapshot.read(fd, list_.renames.size())) {
      // Each new name here renames a name here, so the names at most double.
      ::close(fd);
      return no_index;
    }
    const auto index = static_cast<std::uint32_t>(plan_.directories.size());
    plan_.directories.push_back({std::move(real_path), fd, identity});
    work_.push_back(std::move(work));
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
    Workspace& work = work_[directory];
    const PlanDirectory& place = plan_.directories[directory];
    if (work.numbers_agree && entry.type != DT_DIR && entry.type != DT_UNKNOWN && work.probed)
      return FileIdentity{place.identity.device, entry.inode};
    struct stat info {};
    if (::fstatat(place.fd, work.snapshot.c_text(entry.name()), &info, AT_SYMLINK_NOFOLLOW) != 0)
      return std::nullopt;
    if (!work.probed && entry.type != DT_DIR && entry.type != DT_UNKNOWN) {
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
    const DirectorySnapshot& snapshot = work_[last_directory_].snapshot;
    if (slot_fetched)
      snapshot.prefetch_entry(hashes.name);
    else
      snapshot.prefetch(hashes.name);
  }

  void take_source(const ListRename& rename, NameHashes hashes) {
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
      if (!plan_.busy.empty()) return;
      if (directory == no_index && !too_many_open_ &&
          !find_literal(source, path, directory, name)) {
        if (!plan_.busy.empty()) return;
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
    if (!plan_.busy.empty()) return;
    if (directory == no_index)
      return problem(rename.line,
                     (too_many_open_ ? error_text(EMFILE) + " - " : error_text(ENOTDIR) + " - ") +
                         printable(source));
    const PlanDirectory& place = plan_.directories[directory];
    Workspace& work = work_[directory];
    if (!work.path_fits)
      return problem(rename.line,
                     "Pfad nicht in einer Liste darstellbar - " + printable(place.path));

    if (name.size() != where.name.size()) hashes.name = DirectorySnapshot::hash(name);
    std::uint32_t found = work.snapshot.find(name, hashes.name);
    if (found == no_index && work.snapshot.find_folded(name, hashes.name) != no_index) {
      // Another spelling exists: the shared case-blind rule picks which one.
      if (const auto spelling = spelling_in(place.fd, name)) found = work.snapshot.find(*spelling);
    }
    if (found == no_index) return problem(rename.line, check_text::not_found(source));
    auto& source_entry = work.snapshot.entry(found);
    if (source_entry.moved_by != no_index)
      return problem(rename.line,
                     check_text::renamed_before(entries_[source_entry.moved_by].line, source));
    const auto identity = identity_of(directory, source_entry);
    if (!identity) return problem(rename.line, check_text::not_found(source));
    const auto index = static_cast<std::uint32_t>(entries_.size());
    source_entry.moved_by = index;
    entries_.push_back({rename.line, directory, source_entry.name(), {}, hashes.target, *identity});
    links_.emplace_back();
    work.entries.push_back(index);
  }

  // The new names go beside each directory's names, in room made for them at once.
  void keep_targets() {
    std::vector<std::size_t> sizes(work_.size());
    std::size_t next = 0;  // the entries come in line order, one line each at most
    for (const ListRename& rename : list_.renames) {
      if (next == entries_.size()) break;
      if (entries_[next].line != rename.line) continue;
      sizes[entries_[next++].directory] += rename.target.size() + 1;
    }
    for (std::size_t d = 0; d < work_.size(); ++d) work_[d].snapshot.expect_bytes(sizes[d]);
    next = 0;
    for (const ListRename& rename : list_.renames) {
      if (next == entries_.size()) break;
      if (entries_[next].line != rename.line) continue;
      Entry& entry = entries_[next++];
      entry.target = work_[entry.directory].snapshot.keep(rename.target);
    }
  }

  // Two names of one file (hard links) would leave the undo list unable to
  // tell which name a step moved. A table of the files met so far, each with
  // the entry that last named it, open addressing like the snapshot's, its
  // slots hinted some entries ahead.
  void check_same_files() {
    struct Seen {
      std::uint32_t hash = 0;
      std::uint32_t entry = no_index;  // no_index in a free slot
    };
    const std::size_t size = 3 * entries_.size() / 2 + 1;  // at most two thirds full
    std::vector<Seen> seen(size);
    auto hash_of = [](const FileIdentity& identity) {
      constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15ULL;
      const std::uint64_t mixed = ((identity.inode * multiplier) ^ identity.device) * multiplier;
      return static_cast<std::uint32_t>(mixed >> 32);
    };
    auto home = [&](std::uint32_t hash) {
      return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * seen.size()) >> 32);
    };
    constexpr std::size_t ahead = DirectorySnapshot::lookahead;
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
      if (i + ahead < entries_.size())
        __builtin_prefetch(&seen[home(hash_of(entries_[i + ahead].identity))]);
      const Entry& entry = entries_[i];
      const std::uint32_t hash = hash_of(entry.identity);
      std::size_t at = home(hash);
      while (seen[at].entry != no_index &&
             (seen[at].hash != hash || entries_[seen[at].entry].identity != entry.identity))
        at = at + 1 == seen.size() ? 0 : at + 1;
      if (seen[at].entry != no_index)
        problem(entry.line, check_text::same_file(entries_[seen[at].entry].line));
      seen[at] = {hash, i};
    }
  }

  void check_targets() {
    for (Workspace& work : work_) work.snapshot.expect_names(work.entries.size());
    constexpr std::size_t ahead = DirectorySnapshot::lookahead;
    for (std::size_t k = 0; k < entries_.size(); ++k) {
      if (k + ahead < entries_.size()) {
        const Entry& later = entries_[k + ahead];
        work_[later.directory].snapshot.prefetch(later.target_hash);
      }
      const auto index = static_cast<std::uint32_t>(k);
      take_target(index, work_[entries_[k].directory].snapshot.name(entries_[k].target,
                                                                    entries_[k].target_hash));
    }
  }

  // A target may only be a name that is free, or one that the plan moves away;
  // the entry then waits for those that move it away.
  void take_target(std::uint32_t index, DirectorySnapshot::Name& name) {
    Entry& entry = entries_[index];
    const DirectorySnapshot& snapshot = work_[entry.directory].snapshot;
    const std::string_view target = snapshot.text(entry.target);
    if (name.taken_by != no_index) {
      const Entry& other = entries_[name.taken_by];
      return problem(entry.line, check_text::target_twice(
                                     other.line, snapshot.text(other.target) == target, target));
    }
    name.taken_by = index;
    for (std::uint32_t i = name.first; i != no_index; i = snapshot.entry(i).next_same_folded) {
      const auto& existing = snapshot.entry(i);
      if (existing.moved_by != no_index) {
        links_[existing.moved_by].taker = index;
        ++links_[index].waiting;
        continue;
      }
      problem(entry.line, check_text::target_exists(target, snapshot.text(existing.name())));
    }
  }

  const char* fresh_temporary(std::uint32_t directory) {
    Workspace& work = work_[directory];
    for (;;) {
      std::string name = temporary_name(work.next_temporary++);
      if (!work.snapshot.known(name))
        return plan_.temporaries.emplace_back(std::move(name)).c_str();
    }
  }

  void add_step(const Entry& entry, const char* from, const char* to, bool to_temporary,
                bool from_temporary) {
    plan_.steps.push_back(
        {from, to, entry.identity, entry.line, entry.directory, to_temporary, from_temporary});
  }

  // The order itself is the shared one; here its moves become steps
  // between the names the snapshot keeps.
  void order_directory(std::uint32_t directory, StepOrder& step_order) {
    const DirectorySnapshot& snapshot = work_[directory].snapshot;
    std::unordered_map<std::uint32_t, const char*> parked;
    for (const OrderedMove move : step_order.order(work_[directory].entries, links_)) {
      const Entry& entry = entries_[move.entry];
      switch (move.kind) {
        case OrderedMove::Kind::direct:
          add_step(entry, snapshot.c_text(entry.source), snapshot.c_text(entry.target), false,
                   false);
          break;
        case OrderedMove::Kind::aside:
          add_step(entry, snapshot.c_text(entry.source),
                   parked[move.entry] = fresh_temporary(directory), true, false);
          break;
        case OrderedMove::Kind::back:
          add_step(entry, parked[move.entry], snapshot.c_text(entry.target), false, true);
          break;
      }
    }
  }

  void order() {
    std::vector<std::uint32_t> by_depth(plan_.directories.size());
    std::vector<std::size_t> depths(plan_.directories.size());
    for (std::uint32_t i = 0; i < by_depth.size(); ++i) {
      by_depth[i] = i;
      depths[i] = depth(plan_.directories[i].path);
    }
    // Names inside a directory are renamed before the directory itself.
    std::stable_sort(by_depth.begin(), by_depth.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return depths[a] > depths[b]; });
    plan_.steps.reserve(entries_.size());
    StepOrder step_order(entries_.size());
    for (const std::uint32_t directory : by_depth) order_directory(directory, step_order);
  }

  const RenameList& list_;
  const ListTree& tree_;
  RenamePlan plan_;
  std::vector<Workspace> work_;
  std::vector<Entry> entries_;
  std::vector<StepLinks> links_;  // beside entries_, for the order of the steps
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
