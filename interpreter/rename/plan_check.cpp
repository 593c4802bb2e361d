/*
 * Turns renames handed over one by one into a RenamePlan: either problems sorted by line, or steps
 * in an order that can be carried out. Directories are added first, sources are then taken by
 * directory index, and finish() comes last, as it moves the plan out. An entry's index in entries_
 * is also its index in links_ and the number that moved_by and taken_by hold, so entries are only
 * ever appended. Names stay offsets into the snapshots' bytes until the steps are made, which hold
 * plain pointers to them.
 */
#include "interpreter/rename/plan_check.h"

#include <unistd.h>

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "common/names/ascii_case.h"
#include "interpreter/rename/check_texts.h"

namespace veltmora::cmd {

RenamePlan::~RenamePlan() {
  for (const PlanDirectory& directory : directories)
    if (directory.fd >= 0) ::close(directory.fd);
}

// The exchange leaves `other` without directories, so its destructor closes no descriptor that now
// belongs here. The steps point into names and temporaries, so those characters must keep their
// addresses across the move.
RenamePlan::RenamePlan(RenamePlan&& other) noexcept
    : directories(std::exchange(other.directories, {})),
      steps(std::move(other.steps)),
      problems(std::move(other.problems)),
      busy(std::move(other.busy)),
      files(other.files),
      names(std::move(other.names)),
      temporaries(std::move(other.temporaries)) {}

RenamePlan& RenamePlan::operator=(RenamePlan&& other) noexcept {
  // Assigning a plan to itself would otherwise close the descriptors it goes on using. The old
  // ones are closed before the list is replaced, as nothing else here remembers them.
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

// Counts the slashes of an absolute path: "/a" is 1, "/a/b" is 2. The root needs its own case,
// since its one slash would put it level with "/a".
std::size_t depth(const std::string& path) {
  return path == "/" ? 0 : static_cast<std::size_t>(std::count(path.begin(), path.end(), '/'));
}

}  // namespace

PlanCheck::PlanCheck(std::size_t lines) {
  entries_.reserve(lines);
  links_.reserve(lines);
}

std::uint32_t PlanCheck::add_directory(PlanDirectory directory, DirectorySnapshot snapshot) {
  const auto index = static_cast<std::uint32_t>(plan_.directories.size());
  plan_.directories.push_back(std::move(directory));
  // Pushed in step with plan_.directories, so one index serves both. Growth may move the
  // workspaces: a reference got from snapshot() does not outlast the next call.
  work_.push_back({std::move(snapshot), {}, 1});
  return index;
}

void PlanCheck::problem(std::size_t line, std::string message) {
  plan_.problems.push_back({line, std::move(message)});
}

std::uint32_t PlanCheck::find_source(std::uint32_t directory, std::string_view name,
                                     std::uint32_t hash) const {
  const DirectorySnapshot& snapshot = work_[directory].snapshot;
  const std::uint32_t exact = snapshot.find(name, hash);
  if (exact != no_index) return exact;
  std::uint32_t best = snapshot.find_folded(name, hash);
  if (best == no_index) return no_index;
  const std::string lowered = names::to_lower_ascii(name);
  // Walks all spellings that differ only in case. With "Readme" and "README" there, "ReadMe" finds
  // "README", as 'E' sorts before 'e'; were "readme" there too, it would win wherever it stands in
  // the chain.
  for (std::uint32_t i = best; i != no_index; i = snapshot.entry(i).next_same_folded) {
    if (snapshot.spelling(i) == lowered) return i;
    if (snapshot.spelling(i) < snapshot.spelling(best)) best = i;
  }
  return best;
}

void PlanCheck::take_source(std::size_t line, std::string_view source, std::uint32_t directory,
                            std::uint32_t found, const FileIdentity& identity, std::uint32_t rename,
                            std::uint32_t target_hash) {
  Workspace& work = work_[directory];
  // This entry lies in the snapshot, not in entries_, so the push_back below leaves the reference
  // valid.
  DirectorySnapshot::Entry& entry = work.snapshot.entry(found);
  // The first line keeps the file. The later one gets no entry, so its new name is not checked
  // either.
  if (entry.moved_by != no_index)
    return problem(line, check_text::renamed_before(entries_[entry.moved_by].line, source));
  const auto index = static_cast<std::uint32_t>(entries_.size());
  // Marks the name as one that becomes free. All sources must be marked before check_targets()
  // runs, or a name that a later line moves away would count as taken.
  entry.moved_by = index;
  entries_.push_back({static_cast<std::uint32_t>(line),
                      rename,
                      directory,
                      entry.name(),
                      {},
                      target_hash,
                      identity});
  links_.emplace_back();
  work.entries.push_back(index);
}

RenamePlan PlanCheck::finish(
    const std::function<std::string_view(std::uint32_t rename)>& target_of) {
  keep_targets(target_of);
  check_same_files();
  check_targets();
  // Given back before the steps are made, so that the peak holds only one of them.
  for (Workspace& work : work_) work.snapshot.drop_entries();
  // Counts entries, not steps: a file that goes by way of a temporary name takes two steps.
  plan_.files = entries_.size();
  if (plan_.problems.empty() && plan_.busy.empty()) order();
  // Only after order(), which still looks names up in these bytes. The steps' pointers survive,
  // since moving the vector out keeps its buffer.
  for (Workspace& work : work_) plan_.names.push_back(work.snapshot.take_bytes());
  std::stable_sort(plan_.problems.begin(), plan_.problems.end(),
                   [](const ListProblem& a, const ListProblem& b) { return a.line < b.line; });
  return std::move(plan_);
}

// The new names go beside each directory's names, in room made for them at once.
void PlanCheck::keep_targets(
    const std::function<std::string_view(std::uint32_t rename)>& target_of) {
  std::vector<std::size_t> sizes(work_.size());
  // The extra byte is the NUL: "b.txt" takes 6. `target_of` is asked twice for each entry and must
  // give the same text both times.
  for (const Entry& entry : entries_) sizes[entry.directory] += target_of(entry.rename).size() + 1;
  for (std::size_t d = 0; d < work_.size(); ++d) work_[d].snapshot.expect_bytes(sizes[d]);
  for (Entry& entry : entries_)
    entry.target = work_[entry.directory].snapshot.keep(target_of(entry.rename));
}

// Two names of one file (hard links) would leave the undo list unable to
// tell which name a step moved. A table of the files met so far, each with
// the entry that last named it, open addressing like the snapshot's, its
// slots hinted some entries ahead.
void PlanCheck::check_same_files() {
  struct Seen {
    std::uint32_t hash = 0;
    std::uint32_t entry = no_index;  // no_index in a free slot
  };
  // 100 entries get 151 slots. At least one slot stays free, which is what ends the probing below.
  const std::size_t size = 3 * entries_.size() / 2 + 1;  // at most two thirds full
  std::vector<Seen> seen(size);
  auto hash_of = [](const FileIdentity& identity) {
    constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15ULL;
    const std::uint64_t mixed = ((identity.inode * multiplier) ^ identity.device) * multiplier;
    return static_cast<std::uint32_t>(mixed >> 32);
  };
  // Scales the hash to a slot without a division: 0x80000000 among 151 slots gives 75. The result
  // stays below the size, as the hash is below 2^32.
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
    // The hash is compared first, so the entry's identity is read only where the hashes agree. The
    // probe wraps round at the end of the table.
    while (seen[at].entry != no_index &&
           (seen[at].hash != hash || entries_[seen[at].entry].identity != entry.identity))
      at = at + 1 == seen.size() ? 0 : at + 1;
    if (seen[at].entry != no_index)
      problem(entry.line, check_text::same_file(entries_[seen[at].entry].line));
    seen[at] = {hash, i};
  }
}

void PlanCheck::check_targets() {
  // An entry adds at most one folded name. With the room made first, no rehash moves the slots
  // that the hints below have fetched.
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
void PlanCheck::take_target(std::uint32_t index, DirectorySnapshot::Name& name) {
  Entry& entry = entries_[index];
  const DirectorySnapshot& snapshot = work_[entry.directory].snapshot;
  const std::string_view target = snapshot.text(entry.target);
  // Refused with nothing linked. The message is told whether both spellings are the same or differ
  // in case only.
  if (name.taken_by != no_index) {
    const Entry& other = entries_[name.taken_by];
    return problem(entry.line, check_text::target_twice(
                                   other.line, snapshot.text(other.target) == target, target));
  }
  // Set before the names there are looked at, so a target refused below still counts as given when
  // a later line wants it.
  name.taken_by = index;
  // Every spelling has to go, not just one: with "x" and "X" both moved away, "a" to "x" waits for
  // two. In a swap of "a" and "b" each entry waits for the other, and one that changes only the
  // case of its name waits for itself.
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

const char* PlanCheck::fresh_temporary(std::uint32_t directory) {
  Workspace& work = work_[directory];
  for (;;) {
    // The number only goes up, since a temporary name is not filed in the snapshot and known()
    // would not see it given out before. New names are filed by then, so known() rules them out
    // too.
    std::string name = temporary_name(work.next_temporary++);
    if (!work.snapshot.known(name)) return plan_.temporaries.emplace_back(std::move(name)).c_str();
  }
}

void PlanCheck::add_step(const Entry& entry, const char* from, const char* to, bool to_temporary,
                         bool from_temporary) {
  plan_.steps.push_back(
      {from, to, entry.identity, entry.line, entry.directory, to_temporary, from_temporary});
}

// The order itself is the shared one; here its moves become steps
// between the names the snapshot keeps.
void PlanCheck::order_directory(std::uint32_t directory, StepOrder& step_order) {
  const DirectorySnapshot& snapshot = work_[directory].snapshot;
  // The temporary name of each entry set aside, for its way back; an entry's `aside` must
  // therefore come before its `back`. A swap of "a" and "b" can go as "a" to temporary, "b" to
  // "a", temporary to "b".
  std::unordered_map<std::uint32_t, const char*> parked;
  for (const OrderedMove move : step_order.order(work_[directory].entries, links_)) {
    const Entry& entry = entries_[move.entry];
    switch (move.kind) {
      case OrderedMove::Kind::direct:
        add_step(entry, snapshot.c_text(entry.source), snapshot.c_text(entry.target), false, false);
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

void PlanCheck::order() {
  std::vector<std::uint32_t> by_depth(plan_.directories.size());
  std::vector<std::size_t> depths(plan_.directories.size());
  for (std::uint32_t i = 0; i < by_depth.size(); ++i) {
    by_depth[i] = i;
    depths[i] = depth(plan_.directories[i].path);
  }
  // Names inside a directory are renamed before the directory itself.
  std::stable_sort(by_depth.begin(), by_depth.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return depths[a] > depths[b]; });
  // A lower bound: each move aside adds a step beyond one per entry.
  plan_.steps.reserve(entries_.size());
  StepOrder step_order(entries_.size());
  for (const std::uint32_t directory : by_depth) order_directory(directory, step_order);
}

}  // namespace veltmora::cmd
