#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "interpreter/lists/list_file.h"

// What a list's run says: messages on standard error, the plan and the
// summary on standard output.
namespace veltmora::cmd {

void say_at(std::size_t line, const std::string& message);

// On standard output, in the terminal's character set.
void show(const std::string& text);

// "1 Datei", "2 Dateien"; "1 Schritt", "2 Schritte".
std::string files(std::size_t count);
std::string steps(std::size_t count);

// A name as the list writes it: in double quotes, control bytes escaped.
std::string quoted(std::string_view name);

// Every problem in line order, then "Nichts umbenannt".
void report_refusal(std::vector<ListProblem> problems);

// On a terminal a long run shows how far it is on one line that it rewrites.
class Progress {
 public:
  explicit Progress(std::size_t total);
  void step(std::size_t done);
  // The closing line takes the place of the progress line.
  void finish(const std::string& text);

 private:
  std::size_t total_;
  bool active_;
  std::string line_;
};

}  // namespace veltmora::cmd
