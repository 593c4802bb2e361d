/*
 * Cuts the lines of a list into NUL-ended words in one shared block and gathers a problem for each
 * line that cannot run, so that one pass reports them all. The check for the kind of list stops at
 * the first line with a command, while the reading goes on to the end. Words enter the block
 * before their line is judged, so a line refused after that has to take its words and starts out
 * again.
 */
#include "interpreter/commands/command_list.h"

#include "common/names/ascii_case.h"
#include "interpreter/shell/printable.h"

namespace veltmora::cmd {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// What an unquoted operator would do in a shell, which a list never does.
std::string operator_problem(char c) {
  const char* what = c == '|'   ? "Keine Pipe"
                     : c == '&' ? "Keine Befehlsverkettung"
                                : "Keine Umleitung";
  return std::string(what) + " in einer Befehlsliste (" + c +
         ") - in Anführungszeichen setzen, wenn es zum Namen gehört";
}

// Appends the line's words to `list`; a problem leaves the list as it was.
std::optional<std::string> split_words(std::string_view text, CommandList& list,
                                       ProgramLine& line) {
  const std::size_t words_before = list.words.size();
  const std::size_t starts_before = list.starts.size();
  const auto undo = [&](std::string message) {
    list.words.resize(words_before);
    list.starts.resize(starts_before);
    return std::optional(std::move(message));
  };
  if (text.find('\0') != std::string_view::npos) return undo("Ungültiges Zeichen (NUL)");
  line.first = list.starts.size();
  std::size_t pos = 0;
  // Quotes may open and close inside a word: `a"b c"d` is the one word `ab cd`. For `a "b c" ""`
  // the starts grow by 0, 2 and 6, counted from the old end of the block; the last word is just
  // its NUL.
  for (;;) {
    while (pos < text.size() && is_blank(text[pos])) ++pos;
    if (pos == text.size()) break;
    list.starts.push_back(list.words.size());
    bool quoted = false;
    for (; pos < text.size() && (quoted || !is_blank(text[pos])); ++pos) {
      const char c = text[pos];
      if (c == '"')
        quoted = !quoted;
      else if (!quoted && (c == '<' || c == '>' || c == '|' || c == '&'))
        return undo(operator_problem(c));
      else
        list.words += c;
    }
    if (quoted) return undo("Anführungszeichen nicht geschlossen");
    list.words += '\0';
  }
  line.count = list.starts.size() - line.first;
  return std::nullopt;
}

}  // namespace

bool is_command_list(std::string_view bytes) {
  ListLines lines(bytes);
  while (const auto line = lines.next()) {
    if (lines.number() == 1 && *line == undo_list_marker) return false;
    const std::string_view command = line_command(*line);
    if (!command.empty()) return !is_rename_command(command);
  }
  return false;
}

CommandList read_command_list(std::string_view bytes) {
  CommandList list;
  list.words.reserve(bytes.size());
  ListLines lines(bytes);
  while (const auto next = lines.next()) {
    const std::string_view command = line_command(*next);
    if (command.empty()) continue;
    const auto report = [&](std::string message) {
      list.problems.push_back({lines.number(), std::move(message)});
    };
    if (is_rename_command(command)) {
      report("Umbenennen in einer Befehlsliste - " + printable(command) +
             " (eine Liste hält nur ren-Zeilen oder nur Programmzeilen)");
      continue;
    }
    ProgramLine line{lines.number(), 0, 0};
    if (auto problem = split_words(command, list, line)) {
      report(std::move(*problem));
      continue;
    }
    // The view ends at the word's NUL, so a program written as `""` comes out empty here.
    const std::string_view program = list.word(line.first);
    if (names::equal_folded(program, "exe")) {
      report("exe ist der Platzhalter der Liste, durch ein Programm ersetzen - " +
             printable(command));
    } else if (program.empty()) {
      report("Leerer Programmname - " + printable(command));
    } else {
      list.lines.push_back(line);
      continue;
    }
    // The words go first, because their old end is read from the start that the next line drops.
    list.words.resize(list.starts[line.first]);
    list.starts.resize(line.first);
  }
  return list;
}

}  // namespace veltmora::cmd
