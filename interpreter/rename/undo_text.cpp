/*
 * Makes the text of an undo list and the names it may be stored under. The head comes first, then
 * two lines for each step, appended to a buffer the caller may empty in between. The candidate
 * names are derived from the list's own name, and those that the plan itself will give to a file
 * are dropped.
 */
#include "interpreter/rename/undo_text.h"

#include <algorithm>
#include <cstdio>

#include "interpreter/rename/directory_snapshot.h"

namespace veltmora::cmd {

std::string undo_list_head() {
  std::string text(undo_list_marker);
  text += "\r\nrem Stellt die Namen vor dem Umbenennen wieder her, auch nach einem Abbruch.\r\n";
  return text;
}

// The identity goes on the line before its rename: device 66 and inode 12 give `rem Datei 66:12`,
// then `ren` with the new name first, as the step runs backwards.
void add_undo_step(std::string& text, const FileIdentity& identity, std::string_view new_name,
                   std::string_view old_name) {
  text += "rem Datei ";
  text += std::to_string(static_cast<unsigned long long>(identity.device));
  text += ':';
  text += std::to_string(static_cast<unsigned long long>(identity.inode));
  text += "\r\nren \"";
  text += new_name;
  text += "\" \"";
  text += old_name;
  text += "\"\r\n";
}

std::vector<std::string> undo_list_names(const std::string& list_path) {
  const std::size_t slash = list_path.find_last_of('/');
  const std::size_t name_at = slash == std::string::npos ? 0 : slash + 1;
  // The last dot may belong to a directory: in "v1.2/list" it stands at 2, before the name at 5,
  // so the whole path is kept as the stem.
  const std::size_t dot = list_path.find_last_of('.');
  // A dot that begins the name (".liste") starts no extension.
  const std::string stem =
      dot != std::string::npos && dot > name_at ? list_path.substr(0, dot) : list_path;
  // The order is the order of preference, as the writer takes the first name that is free.
  std::vector<std::string> names = {stem + ".und"};
  for (int number = 1; number <= 99; ++number) {
    char extension[8];
    std::snprintf(extension, sizeof extension, ".u%02d", number);
    names.push_back(stem + extension);
  }
  return names;
}

std::vector<std::string> free_undo_list_names(const RenamePlan& plan, const std::string& top,
                                              const std::string& prefix,
                                              const std::string& list_name) {
  std::vector<std::string> names = undo_list_names(list_name);
  // They differ only in their extension's last two letters, so one length
  // passes over nearly every new name at once.
  const std::size_t length = names.front().size();
  std::vector<std::string> taken;
  for (const PlanStep& step : plan.steps) {
    const std::string_view to = step.to;
    // Only new names in `top` can collide, since the candidates are compared as bare names.
    if (to.size() != length || plan.directories[step.directory].path != top) continue;
    for (const std::string& name : names)
      if (DirectorySnapshot::equal_folded(name, to)) taken.push_back(name);
  }
  std::erase_if(names, [&](const std::string& name) {
    return std::find(taken.begin(), taken.end(), name) != taken.end();
  });
  // The prefix comes last, because the comparison above needs names without it.
  for (std::string& name : names) name.insert(0, prefix);
  return names;
}

}  // namespace veltmora::cmd
