#include "interpreter/edit/plan_colours.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace veltmora::cmd {
namespace {

constexpr int red = 1;
constexpr int green = 2;

// terminfo's answer for a capability it lacks is null or -1.
std::string capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

}  // namespace

PlanColours terminal_colours(int fd) {
  const char* no_color = std::getenv("NO_COLOR");
  const char* term = std::getenv("TERM");
  if ((no_color != nullptr && *no_color != '\0') || term == nullptr ||
      std::string_view(term).empty() || std::string_view(term) == "dumb" || ::isatty(fd) != 1)
    return {};
  int error = 0;
  if (setupterm(term, fd, &error) != OK) return {};
  // The original colour pair ends a colour; sgr0 may hold more than SGR
  // (a shift-in on some terminals), which a pager would show as text.
  const std::string foreground = capability("setaf");
  const std::string plain = capability("op");
  if (foreground.empty() || plain.empty()) return {};
  PlanColours colours;
  colours.old_name = tiparm(foreground.c_str(), red);
  colours.new_name = tiparm(foreground.c_str(), green);
  colours.plain = plain;
  return colours;
}

}  // namespace veltmora::cmd
