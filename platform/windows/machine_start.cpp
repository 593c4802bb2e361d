// Starts the Windows machine: the PC's state read from the Windows process
// (its command line as typed, its environment, console and standard
// handles) and the program loaded.
#include "platform/api/machine_start.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/names/ascii_case.h"
#include "platform/pc/keyboard_bios.h"
#include "platform/pc/machine_boot.h"
#include "platform/windows/code_page.h"
#include "platform/windows/console_screen.h"
#include "platform/windows/handle_table.h"
#include "platform/windows/keyboard_reader.h"

namespace platform {

namespace {

// What follows the program's name on the command line, as it was typed,
// is the command tail: quotes stay, nothing is expanded. Its first blank
// is the one the tail begins with.
std::vector<std::string> arguments_of(const wchar_t* line) {
  std::wstring_view rest(line ? line : L"");
  size_t end = 0;
  if (!rest.empty() && rest[0] == L'"') {
    end = rest.find(L'"', 1);
    end = end == std::wstring_view::npos ? rest.size() : end + 1;
  } else {
    end = std::min(rest.find_first_of(L" \t"), rest.size());
  }
  rest.remove_prefix(end);
  if (rest.empty()) return {};
  if (rest[0] == L' ') rest.remove_prefix(1);
  return {windows::bytes_or_marks_of(rest)};
}

// Windows spells its variables' names in any case and finds them in any;
// DOS's environment has them in upper case, so "ComSpec" is COMSPEC.
std::vector<std::string> environment_of(const wchar_t* block) {
  std::vector<std::string> environment;
  for (const wchar_t* variable = block; variable && *variable;
       variable += std::wstring_view(variable).size() + 1) {
    // The per-drive directories ("=C:=C:\...") are cmd's, not DOS's.
    if (*variable == L'=') continue;
    std::string text = windows::bytes_or_marks_of(variable);
    size_t equals = text.find('=');
    for (size_t i = 0; i < std::min(equals, text.size()); ++i) text[i] = names::fold_upper(text[i]);
    environment.push_back(std::move(text));
  }
  return environment;
}

bool is_standard_text_mode(const windows::ConsoleSize& size) {
  bool width = size.columns == 40 || size.columns == 80;
  bool rows = size.rows == 25 || size.rows == 43 || size.rows == 50;
  return width && rows;
}

// A console window of a standard size is that text mode; any other size is
// reported as it is, which the console takes for a mode it must set.
VideoAtBoot video_from_console() {
  VideoAtBoot video;
  if (!windows::has_console_screen()) return video;
  windows::ConsoleSize size = windows::console_size();
  video.columns = static_cast<uint8_t>(std::clamp(size.columns, 1, 255));
  video.rows = static_cast<uint8_t>(std::clamp(size.rows, 1, 255));
  video.mode = (size.columns == 40 && is_standard_text_mode(size)) ? 1 : 3;
  if (auto position = windows::console_cursor()) {
    video.cursor.row = static_cast<uint8_t>(std::clamp(position->row, 0, video.rows - 1));
    video.cursor.column = static_cast<uint8_t>(std::clamp(position->column, 0, video.columns - 1));
  }
  return video;
}

}  // namespace

void start_machine(int, char**) {
  windows::load_code_page();
  MachineAtBoot machine;
  machine.arguments = arguments_of(GetCommandLineW());
  wchar_t* block = GetEnvironmentStringsW();
  machine.environment = environment_of(block);
  FreeEnvironmentStringsW(block);

  windows::attach_console_screen();
  machine.video = video_from_console();
  boot_machine(machine);
  reset_keyboard();
  windows::attach_standard_handles();
  windows::start_keyboard_reader();
}

}  // namespace platform
