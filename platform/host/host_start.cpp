#include "platform/host/host_start.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/names/locale_charset.h"
#include "platform/api/machine_start.h"
#include "platform/host/bundled_interpreter.h"
#include "platform/host/code_page.h"
#include "platform/host/handle_table.h"
#include "platform/host/keyboard_reader.h"
#include "platform/host/linux_habits.h"
#include "platform/host/run_notes.h"
#include "platform/host/terminal.h"
#include "platform/pc/keyboard_bios.h"
#include "platform/pc/machine_boot.h"
#include "platform/pc/memory_model.h"
#include "platform/pc/program_prefix.h"

namespace platform::host {

namespace {

// The terminal's size is the text screen's; the console sets the standard
// mode where that is no standard size. A terminal narrower than 80 columns
// holds a screen of 40, so that the program's lines are not cut.
VideoAtBoot video_from_terminal() {
  VideoAtBoot video;
  if (!terminal_in_use()) return video;
  TerminalSize size = terminal_size();
  video.columns = static_cast<uint8_t>(size.columns < 80 ? 40 : std::min(size.columns, 255));
  video.rows = static_cast<uint8_t>(std::min(size.rows, 255));
  video.mode = video.columns == 40 ? 1 : 3;
  if (auto position = query_cursor_position()) {
    video.cursor.row = static_cast<uint8_t>(std::min(position->row, video.rows - 1));
    video.cursor.column = static_cast<uint8_t>(std::min(position->column, video.columns - 1));
  }
  return video;
}

// As DOS's own shell would have set it; first, so that it always fits.
void add_bundled_interpreter(std::vector<std::string>& environment) {
  bool named = std::any_of(environment.begin(), environment.end(),
                           [](const std::string& v) { return v.rfind("COMSPEC=", 0) == 0; });
  if (named) return;
  if (auto path = bundled_interpreter_path())
    environment.insert(environment.begin(), "COMSPEC=" + *path);
}

}  // namespace

void start_host(int argc, char** argv, char** envp) {
  // A closed pipe on standard output is a short write, not the end of the run.
  ::signal(SIGPIPE, SIG_IGN);
  // A file size limit is a short write, not the end of the process.
  ::signal(SIGXFSZ, SIG_IGN);

  MachineAtBoot machine;
  machine.arguments.assign(argv + std::min(argc, 1), argv + argc);
  // Answered before the machine starts: nothing in the directory is made,
  // changed or locked.
  if (const auto answer = convention_answer(machine.arguments)) {
    const std::string text = names::in_locale_charset(*answer);
    const bool written =
        ::write(STDOUT_FILENO, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::_exit(written ? 0 : 1);
  }
  if (auto hint = command_line_hint(machine.arguments)) note_failure_hint(std::move(*hint));
  for (char** variable = envp; variable && *variable; ++variable)
    machine.environment.emplace_back(*variable);
  add_bundled_interpreter(machine.environment);

  attach_terminal();
  // The code page's glyphs are for drawing on the terminal alone.
  if (terminal_is_output()) load_code_page();
  machine.video = video_from_terminal();
  boot_machine(machine);
  reset_keyboard();
  attach_standard_handles();
  // Without room for the machine's own thread the program is granted too
  // little memory, so its memory check refuses the run with its report.
  if (!start_keyboard_reader()) resize_block(psp_segment(), 1, nullptr);
}

}  // namespace platform::host

extern char** environ;

namespace platform {

void start_machine(int argc, char** argv) { host::start_host(argc, argv, environ); }

}  // namespace platform
