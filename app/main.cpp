#include "app/main_sequence.h"
#include "platform/host/host_start.h"
#include "runtime/start_up.h"

extern char** environ;

int main(int argc, char** argv) {
  platform::host::start_host(argc, argv, environ);
  runtime::start_up();
  app::run_main_sequence();
}
