#include "platform/pc/interrupt_flag.h"

#include <mutex>

namespace platform {

namespace {
// Key events come from another thread on the host; holding this lock is what
// keeps them out, as a clear interrupt flag does.
std::recursive_mutex interrupt_lock;
}  // namespace

void disable_interrupts() { interrupt_lock.lock(); }
void enable_interrupts() { interrupt_lock.unlock(); }

}  // namespace platform
