#include "platform/api/kept_list.h"

#include "platform/host/run_notes.h"
#include "platform/posix_files/linux_files.h"
#include "platform/posix_files/linux_kept_list.h"

namespace platform {

bool keep_edited_list(const char* dos_name, bool (*as_written)(std::string_view bytes)) {
  const KeptList kept = keep_edited_linux_list(dos_name, working_directory(), as_written);
  if (!kept.kept_name.empty() || !kept.kept) host::add_run_note(kept_list_note(kept));
  return kept.kept;
}

}  // namespace platform
