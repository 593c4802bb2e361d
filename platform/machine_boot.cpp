#include "platform/machine_boot.h"

#include "platform/ctrl_break.h"
#include "platform/interrupt_handlers.h"
#include "platform/interrupt_vectors.h"
#include "platform/memory_model.h"
#include "platform/program_prefix.h"
#include "platform/real_mode_memory.h"

namespace platform {

void boot_machine(const MachineAtBoot& machine) {
  clear_real_mode_memory();
  reset_interrupt_vectors();
  reset_interrupt_handlers();
  reset_video(machine.video);
  reset_ctrl_break(machine.ctrl_break_checking);
  reset_memory_model(machine.memory_top);
  load_program(machine.arguments, machine.environment);
}

}  // namespace platform
