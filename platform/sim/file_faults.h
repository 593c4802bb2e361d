#pragma once

#include <cstdint>
#include <string>

#include "platform/api/dos_types.h"
#include "platform/sim/sim_machine.h"

// How the simulated file services record each call and carry out the
// faults a test put into it.
namespace platform::sim {

void record_file_call(FileCall call, std::string name, uint16_t handle, uint16_t count);

// The fault due on this call, if any; counts the call for the others.
const FileFault* due_fault(FileCall call);

// Refuses the call as the fault says; false when the fault only shortens.
bool refuse_for(const FileFault* fault, DosAnswer* answer);

}  // namespace platform::sim
