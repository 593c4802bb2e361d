#include "platform/api/process_end.h"

#include <cstdlib>

#include "platform/host/handle_table.h"
#include "platform/host/run_notes.h"
#include "platform/host/terminal.h"

namespace platform {

void dos_terminate(uint8_t exit_status) {
  host::flush_all_handles();
  host::restore_terminal();
  host::write_run_notes(exit_status);
  std::_Exit(exit_status);
}

void dos_int20() { dos_terminate(0); }

}  // namespace platform
