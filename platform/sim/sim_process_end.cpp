#include "platform/process_end.h"
#include "platform/sim/sim_machine.h"

namespace platform {

void dos_int20() { throw sim::ProcessEnded{0}; }

}  // namespace platform
