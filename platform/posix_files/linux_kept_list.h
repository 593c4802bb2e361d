#pragma once

#include <optional>
#include <string>
#include <string_view>

// Keeping an edited work file aside, on Linux files; both Linux machines
// share it.
namespace platform {

struct KeptList {
  bool kept = true;       // false: the edit could not be kept aside
  std::string kept_name;  // the name it is kept under; empty when nothing needed keeping
  std::string list_name;  // the list's own name as the directory spells it
};

KeptList keep_edited_linux_list(const char* dos_name, const std::string& current_directory,
                                bool (*as_written)(std::string_view bytes));

// The line for standard error that tells where the edit is.
std::string kept_list_note(const KeptList& kept);

}  // namespace platform
