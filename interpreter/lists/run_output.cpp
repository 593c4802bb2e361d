/*
 * Puts the messages, counts and progress of a list's run into words and writes them out. Progress
 * keeps the last line it showed, because finish() needs its length to cover it; the calls of
 * step() therefore come before finish().
 */
#include "interpreter/lists/run_output.h"

#include <unistd.h>

#include <algorithm>

#include "common/names/locale_charset.h"
#include "interpreter/shell/output.h"
#include "interpreter/shell/printable.h"

namespace veltmora::cmd {

void say_at(std::size_t line, const std::string& message) {
  say("Zeile " + std::to_string(line) + ": " + message);
}

void show(const std::string& text) { write_all(STDOUT_FILENO, names::in_locale_charset(text)); }

std::string files(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " Datei" : " Dateien");
}

std::string steps(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " Schritt" : " Schritte");
}

std::string quoted(std::string_view name) { return '"' + printable(name) + '"'; }

void report_refusal(std::vector<ListProblem> problems) {
  // Stable, so that several problems of one line stay in the order they were handed over.
  std::stable_sort(problems.begin(), problems.end(),
                   [](const ListProblem& a, const ListProblem& b) { return a.line < b.line; });
  for (const ListProblem& problem : problems) say_at(problem.line, problem.message);
  say("Nichts umbenannt");
}

Progress::Progress(std::size_t total)
    : total_(total), active_(total >= 1000 && ::isatty(STDOUT_FILENO) == 1) {}

void Progress::step(std::size_t done) {
  // The line is rewritten at 997, 1994, 2991 and so on, which keeps terminal writes few.
  if (!active_ || done % 997 != 0) return;
  line_.assign(1, '\r');
  line_ += std::to_string(done);
  line_ += " von ";
  line_ += std::to_string(total_);
  line_ += " Schritten";
  show(line_);
}

void Progress::finish(const std::string& text) {
  std::string line;
  if (active_ && !line_.empty()) line.assign(1, '\r');
  line += text;
  // Both sizes include the leading carriage return. After "997 von 1000 Schritten" (23 bytes with
  // it) the text "Fertig" makes 7, so 16 blanks wipe the rest.
  if (line.size() < line_.size()) line.append(line_.size() - line.size(), ' ');
  show(line + "\n");
}

}  // namespace veltmora::cmd
