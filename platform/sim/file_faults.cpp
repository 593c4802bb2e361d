#include "platform/sim/file_faults.h"

#include "platform/pc/extended_error.h"
#include "platform/sim/machine_state.h"

namespace platform::sim {

void record_file_call(FileCall call, std::string name, uint16_t handle, uint16_t count) {
  machine_state().file_calls.push_back(FileCallRecord{call, std::move(name), handle, count});
}

const FileFault* due_fault(FileCall call) {
  const FileFault* due = nullptr;
  for (FileFault& fault : machine_state().file_faults) {
    if (fault.call != call || fault.at <= 0) continue;
    if (--fault.at == 0 && !due) due = &fault;
  }
  return due;
}

bool refuse_for(const FileFault* fault, DosAnswer* answer) {
  if (!fault) return false;
  if (fault->critical) {
    raise_critical_error(fault->critical_info);
    *answer = DosAnswer::failure(failed_on_critical_error);
    return true;
  }
  if (fault->dos_error == 0) return false;
  set_extended_error(fault->extended_error ? fault->extended_error : fault->dos_error);
  *answer = DosAnswer::failure(fault->dos_error);
  return true;
}

}  // namespace platform::sim
