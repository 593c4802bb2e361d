// Reading a command list: whatever the bytes, every word reaches a program
// whole (no NUL inside it, so no argument is cut short), a line's words lie
// together, its program is named and is not the placeholder, and every line
// is either a program line, passed over or reported, never both.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string_view>

#include "common/names/ascii_case.h"
#include "interpreter/commands/command_list.h"

using namespace veltmora::cmd;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const CommandList list = read_command_list(bytes);
  std::size_t lines = 1;
  for (const char c : bytes.substr(0, bytes.find('\x1A'))) lines += c == '\n' ? 1 : 0;
  std::size_t previous = 0;
  std::size_t next_word = 0;
  for (const ProgramLine& line : list.lines) {
    if (line.line <= previous || line.line > lines || line.count == 0) std::abort();
    previous = line.line;
    if (line.first != next_word || line.first + line.count > list.starts.size()) std::abort();
    next_word = line.first + line.count;
    for (std::size_t at = line.first; at < next_word; ++at) {
      const std::size_t end =
          at + 1 < list.starts.size() ? list.starts[at + 1] - 1 : list.words.size() - 1;
      if (list.words[end] != '\0' || std::strlen(list.word(at)) != end - list.starts[at])
        std::abort();
    }
    const std::string_view program = list.word(line.first);
    if (program.empty() || names::equal_folded(program, "exe")) std::abort();
  }
  if (next_word != list.starts.size()) std::abort();
  std::set<std::size_t> reported;
  for (const ListProblem& problem : list.problems) {
    if (problem.line == 0 || problem.line > lines || problem.message.empty()) std::abort();
    reported.insert(problem.line);
  }
  for (const ProgramLine& line : list.lines)
    if (reported.contains(line.line)) std::abort();
  return 0;
}
