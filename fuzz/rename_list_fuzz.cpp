// Reading a rename list: whatever the bytes, every rename it yields has two
// names that a line can hold and a new name that is one name, and every
// line is either a rename, passed over or reported; each step of an undo list
// follows a line naming its file.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "interpreter/lists/list_file.h"

using namespace veltmora::cmd;

// Whether a line before line `number` names a file, as each step of an undo
// list needs.
static bool named_before(std::string_view bytes, std::size_t number) {
  std::size_t start = 0;
  for (std::size_t line = 1; line < number && start != std::string_view::npos; ++line) {
    start = bytes.find('\n', start);
    if (start != std::string_view::npos) ++start;
  }
  const std::string_view before = bytes.substr(0, start == std::string_view::npos ? 0 : start);
  return before.find("\nrem Datei ") != std::string_view::npos;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const RenameList list = read_rename_list(bytes);
  std::size_t lines = 1;
  for (const char c : bytes.substr(0, bytes.find('\x1A'))) lines += c == '\n' ? 1 : 0;
  // An undo list tells the file of each step; another list keeps none.
  if (list.identities.size() != (list.undo ? list.renames.size() : 0)) std::abort();
  std::size_t previous = 0;
  for (const ListRename& rename : list.renames) {
    if (rename.line <= previous || rename.line > lines) std::abort();
    previous = rename.line;
    if (rename.source == rename.target || rename.source.empty() || rename.target.empty())
      std::abort();
    for (const std::string_view name :
         {std::string_view(rename.source), std::string_view(rename.target)})
      if (name.find_first_of(std::string_view("\"\n\0", 3)) != std::string_view::npos) std::abort();
    // A new name is one name: never a slash, and a backslash only in an undo
    // list, which gives a file whose name holds one its old name back.
    const std::string_view separators = list.undo ? "/" : "/\\";
    if (rename.target.find_first_of(separators) != std::string::npos || rename.target == "." ||
        rename.target == "..")
      std::abort();
    if (!list.undo && rename.target.find_first_of("*?") != std::string::npos) std::abort();
    if (list.undo && !named_before(bytes, rename.line)) std::abort();
  }
  for (const ListProblem& problem : list.problems)
    if (problem.line == 0 || problem.line > lines || problem.message.empty()) std::abort();
  return 0;
}
