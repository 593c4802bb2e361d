/*
 * Renders a plan's steps as text with DOS-style paths, each name quoted and shown relative to the
 * list's directory. write_plan() collects lines and hands them on in pieces; plan_text() joins
 * those pieces again.
 */
#include "interpreter/rename/plan_text.h"

#include <vector>

#include "interpreter/lists/run_output.h"
#include "interpreter/shell/printable.h"

namespace veltmora::cmd {
namespace {

// A directory below the list's, as the plan shows it before a name there:
// relative to the list's directory, which the plan names once at its top.
std::string shown_directory(const std::string& directory, const std::string& top) {
  // Cuts off the top and its slash: "/l/d/e" below "/l" becomes "d\e\". The root is itself the
  // slash, so one character goes. The directory must lie below the top, as for the top itself
  // substr would throw.
  std::string path = directory.substr(top == "/" ? 1 : top.size() + 1);
  for (char& c : path)
    if (c == '/') c = '\\';
  return printable(path) + '\\';
}

}  // namespace

std::string shown_name(const PlanTop& top, const std::string& directory, std::string_view name) {
  if (directory == top.path) return quoted(name);
  return '"' + shown_directory(directory, top.path) + printable(name) + '"';
}

void write_plan(const RenamePlan& plan, const PlanTop& top, const PlanColours& colours,
                const std::function<void(const std::string&)>& write) {
  // 256 KB, checked after each whole line, so a piece may run somewhat over but never splits a
  // line.
  constexpr std::size_t piece = std::size_t{1} << 18;
  std::vector<std::string> directories(plan.directories.size());
  std::string text = "Verzeichnis " + printable(top.shown) + "\n";
  for (const PlanStep& step : plan.steps) {
    const std::string& directory = plan.directories[step.directory].path;
    text += colours.old_name;
    text += '"';
    if (directory != top.path) {
      std::string& shown = directories[step.directory];
      // Empty means not made yet, as a made one ends in a backslash at least.
      if (shown.empty()) shown = shown_directory(directory, top.path);
      text += shown;
    }
    add_printable(text, step.from);
    text += '"';
    text += colours.plain;
    text += " -> ";
    text += colours.new_name;
    text += '"';
    add_printable(text, step.to);
    text += '"';
    text += colours.plain;
    if (step.to_temporary) text += " (Zwischenname)";
    text += '\n';
    if (text.size() >= piece) {
      // The buffer is cleared right after, so `write` must be done with the text when it returns.
      write(text);
      text.clear();
    }
  }
  text += files(plan.files) + (plan.files == 1 ? " würde umbenannt\n" : " würden umbenannt\n");
  write(text);
}

std::string plan_text(const RenamePlan& plan, const PlanTop& top, const PlanColours& colours) {
  std::string text;
  write_plan(plan, top, colours, [&text](const std::string& piece) { text += piece; });
  return text;
}

}  // namespace veltmora::cmd
