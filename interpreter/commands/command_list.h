#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "interpreter/lists/list_file.h"

namespace veltmora::cmd {

// One line of a command list: a program and its arguments.
struct ProgramLine {
  std::size_t line = 0;   // counted from 1
  std::size_t first = 0;  // index of the program word in CommandList::starts
  std::size_t count = 0;  // the program word and the arguments after it
};

// The lines of a list of programs, their words kept together in one block:
// each word ends in a NUL and is found by its start, so that a line costs a
// few words of memory rather than a vector of strings.
struct CommandList {
  std::vector<ProgramLine> lines;
  std::string words;
  std::vector<std::size_t> starts;
  std::vector<ListProblem> problems;

  const char* word(std::size_t index) const { return words.data() + starts[index]; }
};

// Whether the first line of the list that does something is neither a rename
// nor the first line of an undo list: the list is then one of programs.
bool is_command_list(std::string_view bytes);

// Pure: splits each line into words as the command interpreter does (blanks
// separate them, double quotes group blanks and are taken away, `""` is an
// empty argument) and expands nothing. Lines that cannot run as they stand
// are problems: a `ren` line, the placeholder `exe`, an unquoted `<`, `>`,
// `|` or `&`, an open quote, a NUL.
CommandList read_command_list(std::string_view bytes);

}  // namespace veltmora::cmd
