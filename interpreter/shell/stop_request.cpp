#include "interpreter/shell/stop_request.h"

#include <csignal>
#include <initializer_list>

namespace veltmora::cmd {
namespace {

volatile std::sig_atomic_t requested = 0;

extern "C" void note_stop(int signal_number) { requested = signal_number; }

}  // namespace

void catch_stop_signals() {
  struct sigaction action {};
  action.sa_handler = note_stop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP})
    ::sigaction(signal_number, &action, nullptr);
  // A reader that goes away (`| head`) must not cut the run short between two
  // renames: the output is lost, the renames go on.
  ::signal(SIGPIPE, SIG_IGN);
}

int stop_requested() { return requested; }

}  // namespace veltmora::cmd
