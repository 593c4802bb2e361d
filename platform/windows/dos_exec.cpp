// DOS 4Bh on Windows: the program runs as a child process in the same
// console, with the console handed to it until it ends.
#include "platform/api/dos_exec.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/pc/program_prefix.h"
#include "platform/pc/real_mode_memory.h"
#include "platform/pc/video_bios.h"
#include "platform/windows/code_page.h"
#include "platform/windows/console_screen.h"
#include "platform/windows/keyboard_reader.h"

namespace platform {

namespace {

// The DOS path limit is far below this; it only bounds a string with no NUL.
constexpr size_t path_limit = 4096;

struct Win32Row {
  DWORD win32_error;
  uint16_t dos_error;
};

// How a failed load reads in DOS's terms.
constexpr Win32Row exec_errors[] = {
    {ERROR_FILE_NOT_FOUND, dos_error::file_not_found},
    {ERROR_PATH_NOT_FOUND, dos_error::path_not_found},
    {ERROR_INVALID_NAME, dos_error::path_not_found},
    {ERROR_INVALID_DRIVE, dos_error::path_not_found},
    {ERROR_DIRECTORY, dos_error::path_not_found},
    {ERROR_ACCESS_DENIED, dos_error::access_denied},
    {ERROR_BAD_FORMAT, dos_error::bad_format},
    {ERROR_BAD_EXE_FORMAT, dos_error::bad_format},
    {ERROR_EXE_MACHINE_TYPE_MISMATCH, dos_error::bad_format},
    {ERROR_NOT_ENOUGH_MEMORY, dos_error::not_enough_memory},
    {ERROR_OUTOFMEMORY, dos_error::not_enough_memory},
    {ERROR_COMMITMENT_LIMIT, dos_error::not_enough_memory},
};

uint16_t dos_error_of(DWORD error) {
  for (const Win32Row& row : exec_errors)
    if (row.win32_error == error) return row.dos_error;
  return dos_error::access_denied;
}

// The strings of the environment block as a Windows environment block.
std::wstring environment_block(uint16_t segment) {
  std::wstring block;
  for (const std::string& variable : environment_strings(segment)) {
    block += windows::wide_of(variable);
    block += L'\0';
  }
  block += L'\0';
  return block;
}

// The child's standard handles are the program's, whatever they are.
void hand_down_standard_handles(STARTUPINFOW& startup) {
  startup.dwFlags |= STARTF_USESTDHANDLES;
  HANDLE* slots[] = {&startup.hStdInput, &startup.hStdOutput, &startup.hStdError};
  constexpr DWORD standard[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (size_t n = 0; n < 3; ++n) {
    *slots[n] = GetStdHandle(standard[n]);
    if (*slots[n] != nullptr && *slots[n] != INVALID_HANDLE_VALUE)
      SetHandleInformation(*slots[n], HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  }
}

// While the child runs the console's input mode is the one found at start,
// the key reader is paused and the interrupt key is the child's.
class ConsoleHandedOver {
 public:
  ConsoleHandedOver() { windows::suspend_keyboard(); }
  ~ConsoleHandedOver() { windows::resume_keyboard(); }
  ConsoleHandedOver(const ConsoleHandedOver&) = delete;
  ConsoleHandedOver& operator=(const ConsoleHandedOver&) = delete;
};

// The program wrote to the console itself: the BIOS cursor is put where the
// console's cursor now stands.
void take_cursor_from_console() {
  windows::refresh_console_window();
  auto position = windows::console_cursor();
  if (!position) return;
  VideoMode mode = bios_get_video_mode();
  int rows = video_rows();
  bios_set_cursor_position(mode.page, static_cast<uint8_t>(std::clamp(position->row, 0, rows - 1)),
                           static_cast<uint8_t>(std::clamp(position->column, 0, mode.columns - 1)));
}

// How the last program ended, for DOS 4Dh.
uint16_t return_code = 0;

// The interrupt key ends a console program with STATUS_CONTROL_C_EXIT, as
// Ctrl+C ends a DOS program; an exception status is an abnormal end.
uint16_t dos_return_code(DWORD exit_code) {
  constexpr DWORD control_c_exit = 0xC000013A;
  constexpr DWORD first_exception_status = 0xC0000000;
  if (exit_code == control_c_exit) return termination_type::ctrl_c << 8;
  if (exit_code >= first_exception_status) return termination_type::critical_error << 8;
  return static_cast<uint16_t>(exit_code & 0xFF);
}

}  // namespace

DosAnswer dos_exec(FarPtr path, FarPtr parameters) {
  ExecParameters block = read_exec_parameters(parameters);
  std::wstring program = windows::wide_of(read_asciiz(path, path_limit));
  DWORD found = GetFileAttributesW(program.c_str());
  if (found == INVALID_FILE_ATTRIBUTES) return DosAnswer::failure(dos_error_of(GetLastError()));
  if (found & FILE_ATTRIBUTE_DIRECTORY) return DosAnswer::failure(dos_error::access_denied);

  uint16_t environment = block.environment_segment != 0
                             ? block.environment_segment
                             : read_word(FarPtr{psp_segment(), psp_environment_segment});
  std::wstring variables = environment_block(environment);
  // The tail as the program's command line, behind its quoted name: cmd
  // takes "/C" and the command from there as it stands.
  std::wstring command_line =
      L"\"" + program + L"\" " + windows::wide_of(command_tail_text(block.command_tail));

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  hand_down_standard_handles(startup);
  PROCESS_INFORMATION child{};
  ConsoleHandedOver handed_over;
  if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                      CREATE_UNICODE_ENVIRONMENT, variables.data(), nullptr, &startup, &child))
    return DosAnswer::failure(dos_error_of(GetLastError()));
  CloseHandle(child.hThread);
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD exit_code = 0;
  GetExitCodeProcess(child.hProcess, &exit_code);
  return_code = dos_return_code(exit_code);
  CloseHandle(child.hProcess);
  take_cursor_from_console();
  return DosAnswer::success(0);
}

DosAnswer dos_get_return_code() {
  uint16_t code = return_code;
  return_code = 0;
  return DosAnswer::success(code);
}

}  // namespace platform
