#include "interpreter/rename/undo_list.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "interpreter/rename/windows/windows_files.h"
#include "interpreter/shell/error_text.h"

// The undo list on Windows: the bare names of the list's own directory, a
// side file flushed with FlushFileBuffers, then moved to its name without
// replacing.
namespace veltmora::cmd {
namespace {

using windows::errno_of;

constexpr std::wstring_view side_file_prefix = L".veltmora-cmd-";

std::wstring wide(std::string_view utf8) { return windows::wide_in(CP_UTF8, utf8).value_or(L""); }

// What a run killed while it wrote its undo list left: no other run can be
// writing one while this one holds the directory.
void remove_side_files(const std::wstring& directory) {
  WIN32_FIND_DATAW found{};
  const std::wstring pattern = directory + L"\\" + std::wstring(side_file_prefix) + L"*";
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring_view name = found.cFileName;
    const std::wstring_view number = name.substr(std::min(name.size(), side_file_prefix.size()));
    const bool side =
        name.starts_with(side_file_prefix) && !number.empty() &&
        std::all_of(number.begin(), number.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
    if (side) DeleteFileW((directory + L"\\" + std::wstring(name)).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

std::string undo_list_text(const RenamePlan& plan) {
  std::string text = undo_list_head();
  // Backwards: the last step is taken back first.
  for (std::size_t i = plan.steps.size(); i-- > 0;)
    add_undo_step(text, plan.steps[i].identity, plan.steps[i].to, plan.steps[i].from);
  return text;
}

}  // namespace

UndoListWritten write_undo_list(const std::vector<std::string>& names, const RenamePlan& plan) {
  const std::wstring first = wide(names.front());
  const std::wstring directory = first.substr(0, first.find_last_of(L'\\'));
  remove_side_files(directory);
  const std::wstring side =
      directory + L"\\" + std::wstring(side_file_prefix) + std::to_wstring(GetCurrentProcessId());
  if (const unsigned long error = windows::write_new_file(side, undo_list_text(plan)); error != 0)
    return {{}, "Rückgängig-Liste nicht schreibbar - " + error_text(errno_of(error))};
  for (const std::string& name : names) {
    const unsigned long error = windows::move_no_replace(side, wide(name));
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) continue;
    if (error != 0) {
      DeleteFileW(side.c_str());
      return {{}, "Rückgängig-Liste nicht anlegbar - " + error_text(errno_of(error))};
    }
    return {name, {}};
  }
  DeleteFileW(side.c_str());
  return {{}, "Keine freie Endung für die Rückgängig-Liste (.und, .u01 bis .u99)"};
}

}  // namespace veltmora::cmd
