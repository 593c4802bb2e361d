#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "interpreter/lists/list_file.h"

// The text of an undo list, the same on every machine.
namespace veltmora::cmd {

// The marker line and the line that says what the list does.
std::string undo_list_head();

// One step taken back: the file it moved, tagged, then `ren "NEW" "OLD"`.
void add_undo_step(std::string& text, const FileIdentity& identity, std::string_view new_name,
                   std::string_view old_name);

// "veltmora.aus" -> "veltmora.und", then "veltmora.u01" ... "veltmora.u99".
std::vector<std::string> undo_list_names(const std::string& list_path);

}  // namespace veltmora::cmd
