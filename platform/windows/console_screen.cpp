#include "platform/windows/console_screen.h"

#include <algorithm>

#include "platform/windows/code_page.h"

namespace platform::windows {

namespace {

HANDLE screen = INVALID_HANDLE_VALUE;
SMALL_RECT window{};
CONSOLE_CURSOR_INFO cursor_at_start{};
UINT output_code_page_at_start = 0;
UINT input_code_page_at_start = 0;
bool attached = false;

bool read_window() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(screen, &info)) return false;
  window = info.srWindow;
  return true;
}

}  // namespace

bool attach_console_screen() {
  screen = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (screen == nullptr || screen == INVALID_HANDLE_VALUE || !GetConsoleMode(screen, &mode) ||
      !read_window())
    return false;
  GetConsoleCursorInfo(screen, &cursor_at_start);
  output_code_page_at_start = GetConsoleOutputCP();
  input_code_page_at_start = GetConsoleCP();
  // What the program's bytes and the command interpreter's output mean.
  SetConsoleOutputCP(code_page());
  SetConsoleCP(code_page());
  attached = true;
  return true;
}

bool has_console_screen() { return attached; }
HANDLE console_screen() { return screen; }

ConsoleSize console_size() {
  return ConsoleSize{window.Bottom - window.Top + 1, window.Right - window.Left + 1};
}

COORD console_origin() { return COORD{window.Left, window.Top}; }

std::optional<ConsolePosition> console_cursor() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!attached || !GetConsoleScreenBufferInfo(screen, &info)) return std::nullopt;
  return ConsolePosition{info.dwCursorPosition.Y - window.Top,
                         info.dwCursorPosition.X - window.Left};
}

void refresh_console_window() {
  if (attached) read_window();
}

void restore_console() {
  if (!attached) return;
  SetConsoleCursorInfo(screen, &cursor_at_start);
  if (output_code_page_at_start) SetConsoleOutputCP(output_code_page_at_start);
  if (input_code_page_at_start) SetConsoleCP(input_code_page_at_start);
}

}  // namespace platform::windows
