/*
 * Decodes the same bytes in one code page after another, skipping those in which they cannot be
 * read.
 */
#include "interpreter/windows/list_readings.h"

#include <windows.h>

#include <algorithm>

#include "interpreter/rename/windows/windows_files.h"

namespace veltmora::cmd::windows {

std::vector<NameReading> name_readings(std::string_view bytes, bool undo_list) {
  std::vector<unsigned> code_pages;
  if (!undo_list) {
    // The call gives 0 when there is no console.
    if (const unsigned console = GetConsoleOutputCP(); console != 0) code_pages.push_back(console);
    code_pages.push_back(GetOEMCP());
    code_pages.push_back(GetACP());
  }
  code_pages.push_back(CP_UTF8);
  std::vector<NameReading> readings;
  for (const unsigned code_page : code_pages) {
    auto name = wide_in(code_page, bytes);
    if (!name) continue;
    const bool known = std::any_of(readings.begin(), readings.end(),
                                   [&](const NameReading& r) { return r.name == *name; });
    // The first code page to give a name keeps it: "a.txt" reads the same in 850, 1252 and UTF-8
    // and is stored once, under 850.
    if (!known) readings.push_back({code_page, std::move(*name)});
  }
  return readings;
}

}  // namespace veltmora::cmd::windows
