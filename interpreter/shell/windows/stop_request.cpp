#include "interpreter/shell/stop_request.h"

#include <windows.h>

#include <atomic>
#include <csignal>

namespace veltmora::cmd {
namespace {

std::atomic<int> requested{0};

// Ctrl+C, Ctrl+Break and the console's closing only ask the run to stop;
// the runner looks between two renames.
BOOL WINAPI on_console_event(DWORD event) {
  requested.store(event == CTRL_C_EVENT ? SIGINT : SIGTERM);
  return TRUE;
}

}  // namespace

void catch_stop_signals() { SetConsoleCtrlHandler(on_console_event, TRUE); }

int stop_requested() { return requested.load(); }

}  // namespace veltmora::cmd
