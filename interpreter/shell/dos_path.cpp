/*
 * Takes DOS paths apart and turns Linux paths into DOS form, working on the text alone.
 * split_dos_path yields the DosPath that names_an_entry judges.
 */
#include "interpreter/shell/dos_path.h"

#include "common/names/ascii_case.h"

namespace veltmora::cmd {

bool is_dos_path(std::string_view name) {
  return name.find('\\') != std::string_view::npos ||
         (name.size() >= 2 && name[1] == ':' &&
          names::is_ascii_letter(static_cast<unsigned char>(name[0])));
}

bool names_an_entry(const DosPath& path) {
  return !path.ends_in_separator && !path.parts.empty() && path.parts.back() != "." &&
         path.parts.back() != "..";
}

std::optional<DosPath> split_dos_path(std::string_view text) {
  const auto first = static_cast<unsigned char>(text.empty() ? '\0' : text[0]);
  if (text.size() >= 2 && text[1] == ':' && names::is_ascii_letter(first)) {
    if (names::fold_upper(first) != 'C') return std::nullopt;
    text.remove_prefix(2);
  }
  DosPath path;
  path.absolute = text.starts_with('\\');
  // Tested after the drive is gone, so "C:" counts as empty text here.
  path.ends_in_separator = text.empty() || text.ends_with('\\');
  std::size_t begin = 0;
  while (begin <= text.size()) {
    std::size_t end = text.find('\\', begin);
    if (end == std::string_view::npos) end = text.size();
    // Skips empty parts: "c:\a\\b" gives "a" and "b", with absolute set.
    if (end > begin) path.parts.emplace_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return path;
}

std::string dos_display_path(const std::string& linux_path) {
  std::string shown = "C:";
  for (const char c : linux_path) shown += c == '/' ? '\\' : c;
  // Only an empty path is still two characters long here; "/" has already become "C:\".
  if (shown.size() == 2) shown += '\\';
  return shown;
}

}  // namespace veltmora::cmd
