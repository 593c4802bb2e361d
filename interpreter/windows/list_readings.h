#pragma once

#include <string>
#include <string_view>
#include <vector>

// A list's names are bytes in the code page they were written in: the
// console's (OEM) code page when cmd.exe wrote the listing as Windows does,
// the ANSI code page when it wrote it as Wine's cmd.exe does, or UTF-8 from
// an editor. Nothing in the list says which, so a name is read in each of
// them, and the runner looks every reading up.
namespace veltmora::cmd::windows {

struct NameReading {
  unsigned code_page = 0;
  std::wstring name;
};

// The distinct readings of `bytes`, in the order console, OEM, ANSI, UTF-8;
// an undo list, which the runner writes itself, is UTF-8 only.
std::vector<NameReading> name_readings(std::string_view bytes, bool undo_list);

}  // namespace veltmora::cmd::windows
