#include "platform/api/kept_list.h"

#include "platform/posix_files/linux_kept_list.h"
#include "platform/sim/machine_state.h"

namespace platform {

bool keep_edited_list(const char* dos_name, bool (*as_written)(std::string_view bytes)) {
  sim::MachineState& state = sim::machine_state();
  const KeptList kept = keep_edited_linux_list(dos_name, state.current_directory, as_written);
  if (!kept.kept_name.empty() || !kept.kept) state.run_notes.push_back(kept_list_note(kept));
  return kept.kept;
}

}  // namespace platform
