#include "interpreter/windows/windows_plan.h"

#include <windows.h>

#include <algorithm>
#include <deque>

#include "interpreter/rename/check_texts.h"
#include "interpreter/rename/plan_check.h"
#include "interpreter/shell/dos_path.h"
#include "interpreter/shell/printable.h"
#include "interpreter/windows/list_readings.h"

namespace veltmora::cmd::windows {
namespace {

// A name Windows would refuse, or would read as another one.
bool valid_windows_name(std::wstring_view name) {
  if (name.empty() || name == L"." || name == L"..") return false;
  if (name.back() == L' ' || name.back() == L'.') return false;
  return std::none_of(name.begin(), name.end(), [](wchar_t c) {
    return c < 0x20 || std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos;
  });
}

class Checker {
 public:
  Checker(const RenameList& list, const std::wstring& directory)
      : list_(list), directory_(directory), check_(list.renames.size()) {}

  RenamePlan run(const std::vector<DirectoryEntry>& entries) {
    DirectorySnapshot snapshot;
    for (const DirectoryEntry& entry : entries)
      snapshot.add(utf8_of(entry.name), entry.identity.inode, DirectorySnapshot::Type::other);
    snapshot.file_all(list_.renames.size());
    unsigned long error = 0;
    const auto identified = identify(directory_, error);
    check_.add_directory(
        {utf8_of(directory_), -1, identified ? identified->identity : FileIdentity{}},
        std::move(snapshot));
    for (const ListRename& rename : list_.renames) take_source(rename);
    return check_.finish(
        [this](std::uint32_t rename) { return std::string_view(targets_[rename]); });
  }

 private:
  // The old name read in each code page it may be in; two readings that
  // find two different files leave it open, so it is refused.
  void take_source(const ListRename& rename) {
    const std::string_view source = rename.source;
    if (is_dos_path(source))
      return check_.problem(rename.line, "Pfad in einer Liste unter Windows nicht unterstützt - " +
                                             printable(source));
    std::uint32_t found = no_index;
    unsigned code_page = CP_UTF8;
    for (const NameReading& reading : name_readings(source, list_.undo)) {
      const std::string name = utf8_of(reading.name);
      const std::uint32_t entry = check_.find_source(0, name, DirectorySnapshot::hash(name));
      if (entry == no_index) continue;
      if (found != no_index && found != entry)
        return check_.problem(
            rename.line,
            "Name in zwei Codepages verschieden gelesen, zwei Dateien - " + printable(source));
      if (found == no_index) {
        found = entry;
        code_page = reading.code_page;
      }
    }
    if (found == no_index) return check_.problem(rename.line, check_text::not_found(source));
    const auto target = wide_in(code_page, rename.target);
    if (!target || !valid_windows_name(*target))
      return check_.problem(rename.line, "Ungültiger Name - " + printable(rename.target));
    const DirectorySnapshot& snapshot = check_.snapshot(0);
    FileIdentity identity{check_.directory(0).identity.device, snapshot.entry(found).inode};
    if (identity.inode == 0) {
      // The file system tells no file numbers with the names.
      unsigned long error = 0;
      const std::wstring spelling = *wide_in(CP_UTF8, snapshot.spelling(found));
      const auto identified = identify(directory_ + L"\\" + spelling, error);
      if (!identified) return check_.problem(rename.line, check_text::not_found(source));
      identity = identified->identity;
    }
    const auto index = static_cast<std::uint32_t>(targets_.size());
    const std::string& kept = targets_.emplace_back(utf8_of(*target));
    check_.take_source(rename.line, source, 0, found, identity, index,
                       DirectorySnapshot::hash(kept));
  }

  const RenameList& list_;
  const std::wstring& directory_;
  PlanCheck check_;
  std::deque<std::string> targets_;  // the new names in UTF-8, until the check ends
};

}  // namespace

RenamePlan check_windows_plan(const RenameList& list, const std::wstring& directory,
                              const std::vector<DirectoryEntry>& entries) {
  return Checker(list, directory).run(entries);
}

}  // namespace veltmora::cmd::windows
