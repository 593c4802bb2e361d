#include "platform/api/process_end.h"

#include <windows.h>

#include "platform/windows/console_screen.h"
#include "platform/windows/handle_table.h"
#include "platform/windows/keyboard_reader.h"

namespace platform {

void dos_terminate(uint8_t exit_status) {
  windows::close_all_handles();
  windows::restore_keyboard();
  windows::restore_console();
  ExitProcess(exit_status);
}

void dos_int20() { dos_terminate(0); }

}  // namespace platform
