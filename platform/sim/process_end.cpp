#include "platform/api/process_end.h"

#include "platform/sim/sim_machine.h"

namespace platform {

void dos_terminate(uint8_t exit_status) { throw sim::ProcessEnded{exit_status}; }

void dos_int20() { dos_terminate(0); }

}  // namespace platform
