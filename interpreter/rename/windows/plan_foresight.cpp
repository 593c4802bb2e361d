#include "interpreter/rename/plan_foresight.h"

#include <windows.h>

#include <string>

#include "interpreter/rename/windows/windows_files.h"
#include "interpreter/shell/printable.h"

// On Windows a plan would stop part way at a new name longer than the
// volume allows, or at a path longer than the Win32 file calls take.
namespace veltmora::cmd {
namespace {

std::wstring wide(std::string_view utf8) { return windows::wide_in(CP_UTF8, utf8).value_or(L""); }

// The longest name the volume of `directory` takes, in UTF-16 units, as the
// file system tells it on a handle (no volume label is read).
unsigned long longest_name(const std::wstring& directory) {
  HANDLE handle = CreateFileW(directory.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  DWORD longest = 0;
  if (handle != INVALID_HANDLE_VALUE) {
    if (!GetVolumeInformationByHandleW(handle, nullptr, 0, nullptr, &longest, nullptr, nullptr, 0))
      longest = 0;
    CloseHandle(handle);
  }
  return longest != 0 ? longest : 255;
}

}  // namespace

std::vector<ListProblem> foreseen_problems(const RenamePlan& plan) {
  std::vector<ListProblem> problems;
  std::vector<unsigned long> longest(plan.directories.size(), 0);
  for (const PlanStep& step : plan.steps) {
    const std::wstring directory = wide(plan.directories[step.directory].path);
    unsigned long& most = longest[step.directory];
    if (most == 0) most = longest_name(directory);
    const std::size_t length = wide(step.to).size();
    if (length > most)
      problems.push_back({step.line, "Name zu lang (" + std::to_string(length) +
                                         " Zeichen, höchstens " + std::to_string(most) + ") - " +
                                         printable(step.to)});
    else if (directory.size() + 1 + length >= MAX_PATH)
      problems.push_back({step.line, "Pfad zu lang (" +
                                         std::to_string(directory.size() + 1 + length) +
                                         " Zeichen, höchstens " + std::to_string(MAX_PATH - 1) +
                                         ") - " + printable(step.to)});
  }
  return problems;
}

}  // namespace veltmora::cmd
