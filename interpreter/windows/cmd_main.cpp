// veltmora-cmd.exe: the list runner on Windows. It carries out one rename
// list, or one ren command, by the same rules as on Linux: the whole list
// checked first, no rename over an existing file, the undo list first.
#include <windows.h>

#include <new>
#include <optional>
#include <string>
#include <vector>

#include "common/names/locale_charset.h"
#include "interpreter/lists/list_exit.h"
#include "interpreter/lists/list_file.h"
#include "interpreter/rename/windows/windows_files.h"
#include "interpreter/shell/output.h"
#include "interpreter/windows/windows_list_run.h"

namespace {

using namespace veltmora::cmd;

constexpr std::string_view help_text =
    "Aufruf: veltmora-cmd [--dry-run] LISTE\n"
    "        veltmora-cmd [--dry-run] /C ren ALT NEU\n"
    "        veltmora-cmd --help | --version\n"
    "\n"
    "Führt eine Liste von ren-Zeilen aus, etwa eine bearbeitete veltmora.aus, oder\n"
    "benennt eine Datei um. Die ganze Liste wird geprüft, bevor sich etwas ändert;\n"
    "kein Umbenennen überschreibt eine Datei. Vor dem ersten Umbenennen entsteht die\n"
    "Rückgängig-Liste (LISTE mit der Endung .und, sonst .u01 bis .u99);\n"
    "veltmora-cmd mit ihr stellt die alten Namen wieder her, auch nach einem Abbruch\n"
    "mitten im Lauf.\n"
    "\n"
    "  --dry-run     zeigt den Plan und ändert nichts\n"
    "  --help        zeigt diese Hilfe\n"
    "  --version     zeigt die Version\n"
    "\n"
    "Exit-Status: 0 alles umbenannt oder nichts zu tun, 1 abgelehnt, nichts geändert,\n"
    "2 unterwegs angehalten, 130 abgebrochen (Strg+C, Strg+Untbr).\n";

constexpr std::string_view version_text = "veltmora-cmd 1.2\n";

// Takes the wide command line, so names reach the program without passing through a code page. The
// program's own name at index 0 is skipped, and the strings are copied before the one block that
// holds them all is freed.
std::vector<std::wstring> arguments() {
  int count = 0;
  wchar_t** list = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> taken;
  for (int i = 1; i < count; ++i) taken.emplace_back(list[i]);
  LocalFree(static_cast<void*>(list));
  return taken;
}

// The first call gives the size with the terminating null, the second the length without it.
// "C:\a.txt" gives 9, then 8, and the resize drops the null. A length not below the size means the
// path did not fit after all.
std::optional<std::wstring> full_path(const std::wstring& path) {
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return std::nullopt;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return std::nullopt;
  full.resize(length);
  return full;
}

// An empty file gives an empty string; nullopt means that opening or reading failed, with the
// reason in `error`.
std::optional<std::string> file_bytes(const std::wstring& path, unsigned long& error) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = GetLastError();
    return std::nullopt;
  }
  std::string bytes;
  char buffer[1 << 16];
  DWORD read = 0;
  bool ok = true;
  // A successful read of 0 bytes is the end of the file; a failed read also ends the loop and is
  // told apart by `ok`.
  while ((ok = ReadFile(file, buffer, sizeof buffer, &read, nullptr) != 0) && read != 0)
    bytes.append(buffer, read);
  // Taken before CloseHandle, which may set an error of its own.
  error = ok ? 0 : GetLastError();
  CloseHandle(file);
  if (!ok) return std::nullopt;
  return bytes;
}

int run_list(const std::wstring& path, bool dry_run) {
  unsigned long error = 0;
  const auto full = full_path(path);
  const auto bytes = full ? file_bytes(*full, error) : std::nullopt;
  // Empty when either step failed, so `full` surely holds a path below.
  if (!bytes) {
    say(veltmora::cmd::windows::utf8_of(path) + ": Liste nicht lesbar");
    return list_exit::refused;
  }
  // "C:\work\x.aus" gives "C:\work", and "C:\x.aus" gives "C:", without the backslash; run_command
  // brings its directory into the same form.
  const std::wstring directory = full->substr(0, full->find_last_of(L'\\'));
  return windows::run_windows_renames(read_rename_list(*bytes), directory, {dry_run, *full});
}

// Puts the words after /C back together as one command line. The quotes were lost when the
// arguments were split, so a word with a blank gets them again: ren, a b.txt, c.txt becomes ren "a
// b.txt" c.txt.
int run_command(const std::vector<std::wstring>& words, bool dry_run) {
  std::string text;
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (!text.empty()) text += ' ';
    const bool blank = words[i].find_first_of(L" \t") != std::wstring::npos;
    if (blank) text += '"';
    text += windows::utf8_of(words[i]);
    if (blank) text += '"';
  }
  const auto rename = read_rename_command(text);
  if (!rename) {
    say("Unter Windows führt veltmora-cmd nur ren aus; dir und alles andere führt cmd.exe aus");
    return list_exit::refused;
  }
  std::wstring directory(MAX_PATH, L'\0');
  const DWORD length = GetCurrentDirectoryW(MAX_PATH, directory.data());
  // When the buffer is too small the call returns the size it needs, so a value of MAX_PATH or
  // more means that no path was stored.
  if (length == 0 || length >= MAX_PATH) {
    say("Aktuelles Verzeichnis nicht lesbar");
    return list_exit::refused;
  }
  directory.resize(length);
  // Only the root of a drive ends in a backslash: "C:\" becomes "C:".
  if (directory.ends_with(L'\\')) directory.pop_back();
  return windows::run_windows_renames(*rename, directory, {dry_run, {}});
}

// Help and version count only as the sole argument. --dry-run counts only in first place and is
// then removed, so the rest is read as if it had not been there; "--dry-run --help" therefore ends
// at the usage line.
int run(std::vector<std::wstring> words) {
  if (words.size() == 1 && (words[0] == L"--help" || words[0] == L"--version")) {
    const std::string_view text = words[0] == L"--help" ? help_text : version_text;
    return write_all(1, names::in_locale_charset(text)) ? 0 : list_exit::refused;
  }
  bool dry_run = false;
  if (!words.empty() && words[0] == L"--dry-run") {
    dry_run = true;
    words.erase(words.begin());
  }
  if (!words.empty() && (words[0] == L"/C" || words[0] == L"/c"))
    return run_command(words, dry_run);
  // A single word that begins with '/' or "--" is taken for a mistyped switch, not for the name of
  // a list.
  if (words.size() == 1 && !words[0].starts_with(L'/') && !words[0].starts_with(L"--"))
    return run_list(words[0], dry_run);
  say("Aufruf: veltmora-cmd LISTE, veltmora-cmd /C ren ALT NEU oder veltmora-cmd --help");
  return list_exit::refused;
}

}  // namespace

// Running out of memory anywhere below ends here, with an exit status of its own.
int main() {
  try {
    return run(arguments());
  } catch (const std::bad_alloc&) {
    say("Speicherkapazität reicht nicht aus");
    return list_exit::out_of_memory;
  }
}
