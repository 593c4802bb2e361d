/*
 * Brings the machine to its start state and then loads the program. The vectors must be filled
 * before reset_interrupt_handlers() runs, because that call copies them as the system's boot
 * addresses.
 */
#include "platform/pc/machine_boot.h"

#include "platform/pc/ctrl_break.h"
#include "platform/pc/interrupt_handlers.h"
#include "platform/pc/interrupt_vectors.h"
#include "platform/pc/memory_model.h"
#include "platform/pc/program_prefix.h"
#include "platform/pc/real_mode_memory.h"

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
