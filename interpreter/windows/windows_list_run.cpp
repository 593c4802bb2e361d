#include "interpreter/windows/windows_list_run.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "interpreter/lists/list_exit.h"
#include "interpreter/lists/run_output.h"
#include "interpreter/rename/before_steps.h"
#include "interpreter/rename/check_texts.h"
#include "interpreter/rename/run_texts.h"
#include "interpreter/rename/step_order.h"
#include "interpreter/rename/undo_text.h"
#include "interpreter/shell/dos_path.h"
#include "interpreter/shell/error_text.h"
#include "interpreter/shell/output.h"
#include "interpreter/shell/printable.h"
#include "interpreter/shell/stop_request.h"
#include "interpreter/windows/list_readings.h"
#include "interpreter/windows/windows_files.h"

namespace veltmora::cmd::windows {
namespace {

// Windows finds names ignoring case as its file systems fold them.
std::wstring folded(std::wstring_view name) {
  std::wstring upper(name);
  if (!upper.empty())
    LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, name.data(), static_cast<int>(name.size()),
                 upper.data(), static_cast<int>(upper.size()));
  return upper;
}

// A name Windows would refuse, or would read as another one.
bool valid_windows_name(std::wstring_view name) {
  if (name.empty() || name == L"." || name == L"..") return false;
  if (name.back() == L' ' || name.back() == L'.') return false;
  return std::none_of(name.begin(), name.end(), [](wchar_t c) {
    return c < 0x20 || std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos;
  });
}

std::string shown(std::wstring_view name) { return quoted(utf8_of(name)); }

// The directory's names, read once: every question of the check is a look-up.
class Snapshot {
 public:
  explicit Snapshot(std::vector<DirectoryEntry> entries) : entries_(std::move(entries)) {
    moved_by_.assign(entries_.size(), no_entry);
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
      exact_.emplace(entries_[i].name, i);
      folded_[folded(entries_[i].name)].push_back(i);
    }
  }

  std::optional<std::uint32_t> find(const std::wstring& name) const {
    if (const auto found = exact_.find(name); found != exact_.end()) return found->second;
    if (const auto found = folded_.find(folded(name)); found != folded_.end())
      return found->second.front();
    return std::nullopt;
  }
  const std::vector<std::uint32_t>* same_folded(const std::wstring& key) const {
    const auto found = folded_.find(key);
    return found == folded_.end() ? nullptr : &found->second;
  }
  bool known(const std::wstring& name) const { return folded_.contains(folded(name)); }
  const std::wstring& name(std::uint32_t index) const { return entries_[index].name; }
  const FileIdentity& identity(std::uint32_t index) const { return entries_[index].identity; }
  std::uint32_t& moved_by(std::uint32_t index) { return moved_by_[index]; }

 private:
  std::vector<DirectoryEntry> entries_;
  std::vector<std::uint32_t> moved_by_;
  std::unordered_map<std::wstring, std::uint32_t> exact_;
  std::unordered_map<std::wstring, std::vector<std::uint32_t>> folded_;
};

// Which file a list's name stands for, read in each code page it may be in;
// two readings that find two different files leave it open, so it is refused.
struct Reading {
  std::optional<std::uint32_t> found;
  unsigned code_page = CP_UTF8;
  bool ambiguous = false;
};

Reading read_name(std::string_view bytes, bool undo_list, const Snapshot& snapshot) {
  Reading reading;
  for (const NameReading& candidate : name_readings(bytes, undo_list)) {
    const auto found = snapshot.find(candidate.name);
    if (!found) continue;
    if (reading.found && *reading.found != *found) reading.ambiguous = true;
    if (!reading.found) reading = {found, candidate.code_page, false};
  }
  return reading;
}

struct Entry {
  std::size_t line = 0;
  std::wstring source;  // as the directory spells it
  std::wstring target;
  FileIdentity identity;
};

struct Step {
  std::wstring from;
  std::wstring to;
  FileIdentity identity;
  std::size_t line = 0;
  bool to_temporary = false;
};

struct Plan {
  std::vector<Step> steps;
  std::vector<ListProblem> problems;
  std::size_t files = 0;
  std::vector<std::wstring> taken;  // the new names, folded, for the undo list's name
};

class Checker {
 public:
  Checker(const RenameList& list, const std::wstring& directory, Snapshot& snapshot)
      : list_(list), directory_(directory), snapshot_(snapshot) {}

  Plan run() {
    for (const ListRename& rename : list_.renames) take_source(rename);
    for (std::uint32_t i = 0; i < entries_.size(); ++i) take_target(i);
    plan_.files = entries_.size();
    if (plan_.problems.empty()) order();
    std::stable_sort(plan_.problems.begin(), plan_.problems.end(),
                     [](const ListProblem& a, const ListProblem& b) { return a.line < b.line; });
    return std::move(plan_);
  }

 private:
  void problem(std::size_t line, std::string message) {
    plan_.problems.push_back({line, std::move(message)});
  }

  void take_source(const ListRename& rename) {
    const std::string_view source = rename.source;
    if (is_dos_path(source))
      return problem(rename.line,
                     "Pfad in einer Liste unter Windows nicht unterstützt - " + printable(source));
    const Reading reading = read_name(source, list_.undo, snapshot_);
    if (reading.ambiguous)
      return problem(rename.line, "Name in zwei Codepages verschieden gelesen, zwei Dateien - " +
                                      printable(source));
    if (!reading.found) return problem(rename.line, check_text::not_found(source));
    const std::uint32_t found = *reading.found;
    std::uint32_t& moved_by = snapshot_.moved_by(found);
    if (moved_by != no_entry)
      return problem(rename.line, check_text::renamed_before(entries_[moved_by].line, source));
    const auto target = wide_in(reading.code_page, rename.target);
    if (!target || !valid_windows_name(*target))
      return problem(rename.line, "Ungültiger Name - " + printable(rename.target));
    FileIdentity identity = snapshot_.identity(found);
    if (identity.inode == 0) {
      unsigned long error = 0;
      const auto identified = identify(directory_ + L"\\" + snapshot_.name(found), error);
      if (!identified) return problem(rename.line, check_text::not_found(source));
      identity = identified->identity;
    }
    if (const auto [same, fresh] = by_identity_.try_emplace(identity, rename.line); !fresh)
      problem(rename.line, check_text::same_file(same->second));
    moved_by = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back({rename.line, snapshot_.name(found), *target, identity});
    links_.emplace_back();
  }

  // A target may only be a name that is free, or one that the plan moves
  // away; the entry then waits for those that move it away.
  void take_target(std::uint32_t index) {
    const Entry& entry = entries_[index];
    const std::wstring key = folded(entry.target);
    if (const auto [other, fresh] = taken_by_.try_emplace(key, index); !fresh) {
      const Entry& before = entries_[other->second];
      return problem(entry.line,
                     check_text::target_twice(before.line, before.target == entry.target,
                                              utf8_of(entry.target)));
    }
    plan_.taken.push_back(key);
    const std::vector<std::uint32_t>* existing = snapshot_.same_folded(key);
    if (existing == nullptr) return;
    for (const std::uint32_t i : *existing) {
      const std::uint32_t mover = snapshot_.moved_by(i);
      if (mover != no_entry) {
        links_[mover].taker = index;
        ++links_[index].waiting;
        continue;
      }
      problem(entry.line,
              check_text::target_exists(utf8_of(entry.target), utf8_of(snapshot_.name(i))));
    }
  }

  std::wstring fresh_temporary() {
    for (;;) {
      const std::string name = temporary_name(next_temporary_++);
      std::wstring wide(name.begin(), name.end());
      if (!snapshot_.known(wide) && !taken_by_.contains(folded(wide))) return wide;
    }
  }

  void order() {
    std::vector<std::uint32_t> all(entries_.size());
    for (std::uint32_t i = 0; i < all.size(); ++i) all[i] = i;
    StepOrder step_order(entries_.size());
    std::unordered_map<std::uint32_t, std::wstring> parked;
    for (const OrderedMove move : step_order.order(all, links_)) {
      const Entry& entry = entries_[move.entry];
      switch (move.kind) {
        case OrderedMove::Kind::direct:
          plan_.steps.push_back({entry.source, entry.target, entry.identity, entry.line, false});
          break;
        case OrderedMove::Kind::aside:
          parked[move.entry] = fresh_temporary();
          plan_.steps.push_back(
              {entry.source, parked[move.entry], entry.identity, entry.line, true});
          break;
        case OrderedMove::Kind::back:
          plan_.steps.push_back(
              {parked[move.entry], entry.target, entry.identity, entry.line, false});
          break;
      }
    }
  }

  const RenameList& list_;
  const std::wstring& directory_;
  Snapshot& snapshot_;
  Plan plan_;
  std::vector<Entry> entries_;
  std::vector<StepLinks> links_;
  std::unordered_map<std::wstring, std::uint32_t> taken_by_;
  std::unordered_map<FileIdentity, std::size_t> by_identity_;
  std::size_t next_temporary_ = 1;
};

std::string why(unsigned long error) {
  if (error == ERROR_FILE_NOT_FOUND) return run_text::file_gone;
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return run_text::target_taken;
  return error_text(errno_of(error));
}

// One step, only while `from` is still the file checked, never over `to`.
std::string carry_out(const std::wstring& directory, const Step& step) {
  const unsigned long error =
      move_same_file(directory + L"\\" + step.from, directory + L"\\" + step.to, step.identity);
  if (error == ERROR_INVALID_DATA) return run_text::other_file;
  return error == 0 ? std::string() : why(error);
}

constexpr std::wstring_view side_file_prefix = L".veltmora-cmd-";

// What a run killed while it wrote its undo list left: no other run can be
// writing one while this one holds the directory.
void remove_side_files(const std::wstring& directory, std::vector<DirectoryEntry>& entries) {
  std::erase_if(entries, [&](const DirectoryEntry& entry) {
    const std::wstring& name = entry.name;
    const std::wstring_view number =
        std::wstring_view(name).substr(std::min(name.size(), side_file_prefix.size()));
    const bool side =
        name.starts_with(side_file_prefix) && !number.empty() &&
        std::all_of(number.begin(), number.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
    return side && DeleteFileW((directory + L"\\" + name).c_str());
  });
}

// The undo list, written whole and flushed under a side name, then given
// the first free name of its row; none is ever replaced.
std::optional<std::wstring> write_undo(const std::wstring& directory, const std::wstring& list_name,
                                       const Plan& plan, std::string& problem) {
  std::string text = undo_list_head();
  // Backwards: the last step is taken back first.
  for (std::size_t i = plan.steps.size(); i-- > 0;) {
    const Step& step = plan.steps[i];
    add_undo_step(text, step.identity, utf8_of(step.to), utf8_of(step.from));
  }
  const std::wstring side =
      directory + L"\\" + std::wstring(side_file_prefix) + std::to_wstring(GetCurrentProcessId());
  if (const unsigned long error = write_new_file(side, text); error != 0) {
    problem = "Rückgängig-Liste nicht schreibbar - " + error_text(errno_of(error));
    return std::nullopt;
  }
  for (const std::string& name : undo_list_names(utf8_of(list_name))) {
    const std::wstring wide = *wide_in(CP_UTF8, name);
    if (std::find(plan.taken.begin(), plan.taken.end(), folded(wide)) != plan.taken.end()) continue;
    const unsigned long error = move_no_replace(side, directory + L"\\" + wide);
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) continue;
    if (error != 0) {
      DeleteFileW(side.c_str());
      problem = "Rückgängig-Liste nicht anlegbar - " + error_text(errno_of(error));
      return std::nullopt;
    }
    return wide;
  }
  DeleteFileW(side.c_str());
  problem = "Keine freie Endung für die Rückgängig-Liste (.und, .u01 bis .u99)";
  return std::nullopt;
}

int run_plan(const Plan& plan, const std::wstring& directory, const WindowsRunOptions& options) {
  if (options.dry_run) {
    std::string text = "Verzeichnis " + printable(utf8_of(directory)) + "\n";
    for (const Step& step : plan.steps) {
      text += shown(step.from) + " -> " + shown(step.to);
      if (step.to_temporary) text += " (Zwischenname)";
      text += '\n';
    }
    text += files(plan.files) + (plan.files == 1 ? " würde umbenannt\n" : " würden umbenannt\n");
    show(text);
    return list_exit::done;
  }
  std::string undo_hint;
  if (!options.list_path.empty()) {
    const std::size_t slash = options.list_path.find_last_of(L"\\/");
    const std::wstring list_name =
        slash == std::wstring::npos ? options.list_path : options.list_path.substr(slash + 1);
    std::string problem;
    const auto undo = write_undo(directory, list_name, plan, problem);
    if (!undo) {
      say(problem);
      say("Nichts umbenannt");
      return list_exit::refused;
    }
    show("Rückgängig-Liste: " + printable(utf8_of(*undo)) + "\n");
    undo_hint = ", rückgängig mit veltmora-cmd " + printable(utf8_of(*undo));
  }
  std::size_t steps_done = 0;
  std::size_t files_done = 0;
  for (const Step& step : plan.steps) {
    if (stop_requested() != 0) {
      show(files(files_done) + " umbenannt\n");
      say("Unterbrochen" + (steps_done == 0 ? "" : undo_hint));
      return list_exit::interrupted;
    }
    if (const std::string failure = carry_out(directory, step); !failure.empty()) {
      show(files(files_done) + " umbenannt\n");
      say_at(step.line, failure + " - " + shown(step.from) + " -> " + shown(step.to));
      say("Angehalten" + (steps_done == 0 ? "" : undo_hint));
      return steps_done == 0 ? list_exit::refused : list_exit::stopped;
    }
    ++steps_done;
    if (!step.to_temporary) ++files_done;
  }
  show(files(files_done) + " umbenannt\n");
  return list_exit::done;
}

// An undo list's steps, each taken back only where its run did it.
class UndoRun {
 public:
  UndoRun(const RenameList& list, const std::wstring& directory)
      : list_(list), directory_(directory) {
    for (std::size_t i = 0; i < list.renames.size(); ++i)
      steps_of_[list.renames[i].identity].push_back(i);
  }

  int run() {
    for (current_ = 0; current_ < list_.renames.size(); ++current_) {
      if (stop_requested() != 0) {
        show(summary() + "\n");
        say("Unterbrochen");
        return list_exit::interrupted;
      }
      take_back(list_.renames[current_]);
    }
    show(summary() + "\n");
    return left_ == 0 ? list_exit::done : list_exit::stopped;
  }

 private:
  std::wstring path(std::string_view name) const {
    return directory_ + L"\\" + wide_in(CP_UTF8, name).value_or(L"");
  }

  bool holds(std::string_view name, const FileIdentity& identity) const {
    unsigned long error = 0;
    const auto there = identify(path(name), error);
    return there && there->identity == identity;
  }

  // Whether the file still stands under a name it had before this step.
  bool still_before(const FileIdentity& identity) const {
    for (const std::size_t i : steps_of_.at(identity))
      if (i >= current_ && holds(list_.renames[i].target, identity)) return true;
    return false;
  }

  void take_back(const ListRename& rename) {
    const std::string shown_step = quoted(rename.source) + " -> " + quoted(rename.target);
    unsigned long error = 0;
    const auto now = identify(path(rename.source), error);
    const bool ours = now && now->identity == rename.identity;
    bool replaced = false;
    if (!ours) {
      if (still_before(rename.identity)) return;
      if (!now) return leave(rename.line, run_text::about(run_text::file_gone, shown_step));
      // An editor saves by writing a new file and renaming it over the old one.
      if (!now->regular || steps_of_.contains(now->identity))
        return leave(rename.line, run_text::about(run_text::other_file_under_new_name, shown_step));
      replaced = true;
    }
    error = move_no_replace(path(rename.source), path(rename.target));
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
      return leave(rename.line, run_text::about(run_text::old_name_taken, shown_step));
    if (error != 0)
      return leave(rename.line, run_text::about(error_text(errno_of(error)), shown_step));
    if (replaced && replaced_.insert(rename.identity).second)
      say_at(rename.line, run_text::about(run_text::saved_anew, shown_step));
    ++taken_back_;
  }

  void leave(std::size_t line, const std::string& message) {
    say_at(line, message);
    ++left_;
  }

  std::string summary() const { return run_text::undo_summary(taken_back_, left_); }

  const RenameList& list_;
  const std::wstring& directory_;
  std::unordered_map<FileIdentity, std::vector<std::size_t>> steps_of_;
  std::unordered_set<FileIdentity> replaced_;
  std::size_t current_ = 0;
  std::size_t taken_back_ = 0;
  std::size_t left_ = 0;
};

int run_undo(const RenameList& list, const std::wstring& directory, bool dry_run) {
  if (dry_run) {
    std::string text;
    for (const ListRename& rename : list.renames)
      text += quoted(rename.source) + " -> " + quoted(rename.target) + '\n';
    text += "Jeder Schritt nur, soweit der Lauf ihn getan hat\n";
    show(text);
    return list_exit::done;
  }
  return UndoRun(list, directory).run();
}

}  // namespace

int run_windows_renames(const RenameList& list, const std::wstring& directory,
                        const WindowsRunOptions& options) {
  catch_stop_signals();
  if (!list.problems.empty() && list.undo) {
    report_refusal(list.problems);
    return list_exit::refused;
  }
  if (lock_directory(directory) == DirectoryLock::held_elsewhere) {
    say(error_text(EACCES) + " - " + printable(utf8_of(directory)) +
        ": dort arbeitet schon ein anderer Lauf");
    say("Nichts umbenannt");
    return list_exit::refused;
  }
  if (list.undo) return run_undo(list, directory, options.dry_run);
  unsigned long error = 0;
  auto names = directory_entries(directory, error);
  if (!names) {
    say(error_text(errno_of(error)) + " - " + printable(utf8_of(directory)));
    say("Nichts umbenannt");
    return list_exit::refused;
  }
  if (!options.dry_run) remove_side_files(directory, *names);
  Snapshot snapshot(std::move(*names));
  const Plan plan = Checker(list, directory, snapshot).run();
  if (const auto end = end_before_steps(list, plan.problems, plan.steps.empty())) return *end;
  return run_plan(plan, directory, options);
}

}  // namespace veltmora::cmd::windows
