// Reading a rename list: whatever the bytes, every rename it yields has two
// names that a line can hold and a new name that is a plain name, and every
// line is either a rename, passed over or reported.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "list_file.h"

using namespace veltmora::cmd;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const RenameList list = read_rename_list(bytes);
  std::size_t lines = 1;
  for (const char c : bytes.substr(0, bytes.find('\x1A'))) lines += c == '\n' ? 1 : 0;
  std::size_t previous = 0;
  for (const ListRename& rename : list.renames) {
    if (rename.line <= previous || rename.line > lines) std::abort();
    previous = rename.line;
    if (rename.source == rename.target || rename.source.empty() || rename.target.empty())
      std::abort();
    for (const std::string_view name :
         {std::string_view(rename.source), std::string_view(rename.target)})
      if (name.find_first_of(std::string_view("\"\n\0", 3)) != std::string_view::npos) std::abort();
    if (rename.target.find_first_of("/\\") != std::string::npos || rename.target == "." ||
        rename.target == "..")
      std::abort();
    if (!list.undo && rename.target.find_first_of("*?") != std::string::npos) std::abort();
    if (list.undo && !rename.identity) std::abort();
  }
  for (const ListProblem& problem : list.problems)
    if (problem.line == 0 || problem.line > lines || problem.message.empty()) std::abort();
  return 0;
}
