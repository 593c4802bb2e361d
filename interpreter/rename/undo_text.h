#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "interpreter/lists/list_file.h"
#include "interpreter/rename/rename_plan.h"

// The text of an undo list, the same on every machine.
namespace veltmora::cmd {

// The marker line and the line that says what the list does.
std::string undo_list_head();

// One step taken back: the file it moved, tagged, then `ren "NEW" "OLD"`.
void add_undo_step(std::string& text, const FileIdentity& identity, std::string_view new_name,
                   std::string_view old_name);

// "veltmora.aus" -> "veltmora.und", then "veltmora.u01" ... "veltmora.u99".
std::vector<std::string> undo_list_names(const std::string& list_path);

// The undo list's names for the list named `list_name` in the directory
// `top`, less those that a new name of `plan` takes there (ignoring case,
// as there the two would be one file), each after `prefix`, the list's
// directory as the list's path spells it.
std::vector<std::string> free_undo_list_names(const RenamePlan& plan, const std::string& top,
                                              const std::string& prefix,
                                              const std::string& list_name);

}  // namespace veltmora::cmd
