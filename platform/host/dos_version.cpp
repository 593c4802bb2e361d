#include "platform/api/dos_types.h"

namespace platform {

DosVersion dos_get_version() { return DosVersion{5, 0}; }

}  // namespace platform
