#include "platform/api/dos_types.h"
#include "platform/sim/machine_state.h"

namespace platform {

DosVersion dos_get_version() { return sim::machine_state().settings.version; }

}  // namespace platform
