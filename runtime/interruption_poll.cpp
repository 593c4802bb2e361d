#include "runtime/interruption_poll.h"

namespace runtime {

// Nothing asks for an interruption until the keyboard hook is installed.
void interruption_poll() {}

}  // namespace runtime
