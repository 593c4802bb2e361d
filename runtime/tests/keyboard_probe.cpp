// A small program on the host machine for the keyboard tests: the real
// start-up, poll, reports and end, around statements the test asks for.
//   keyboard_probe fail N     the banner line, then error N
//   keyboard_probe loop       numbered lines, each its own statement, until
//                             interrupted; the last number also in ./count
//   keyboard_probe child CMD  CMD run by /bin/sh with the keyboard suspended,
//                             as around the command interpreter, then loop
// The process id goes to ./pid first.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "platform/host/host_start.h"
#include "platform/host/keyboard_reader.h"
#include "runtime/console.h"
#include "runtime/interruption_poll.h"
#include "runtime/raise_error.h"
#include "runtime/start_up.h"
#include "runtime/termination.h"

extern char** environ;

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  { std::ofstream("pid") << ::getpid() << '\n'; }
  platform::host::start_host(argc, argv, environ);
  runtime::start_up();
  runtime::interruption_poll();
  runtime::screen_clear();
  runtime::interruption_poll();
  runtime::write_text("Probe", runtime::Ending::line_end);
  if (mode == "fail") {
    runtime::interruption_poll();
    runtime::raise_error(static_cast<runtime::ReportCode>(std::atoi(argc > 2 ? argv[2] : "5")));
  }
  if (mode == "child") {
    runtime::interruption_poll();
    platform::host::suspend_keyboard();
    int status =
        std::system((std::string("/bin/sh -c '") + (argc > 2 ? argv[2] : "") + "'").c_str());
    platform::host::resume_keyboard();
    { std::ofstream("child_status") << status << '\n'; }
    mode = "loop";
  }
  for (int line = 1; mode == "loop"; ++line) {
    runtime::interruption_poll();
    runtime::write_text("Zeile", runtime::Ending::none);
    runtime::write_number(static_cast<float>(line), runtime::Ending::line_end);
    { std::ofstream("count") << line << '\n'; }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  runtime::interruption_poll();
  runtime::terminate_run(runtime::report::normal_end);
}
