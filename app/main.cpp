#include "app/main_sequence.h"
#include "platform/machine_start.h"
#include "runtime/start_up.h"

int main(int argc, char** argv) {
  platform::start_machine(argc, argv);
  runtime::start_up();
  app::run_main_sequence();
}
