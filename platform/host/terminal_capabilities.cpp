#include "platform/host/terminal_capabilities.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

#include <cstdlib>

namespace platform::host {

namespace {

struct Capabilities {
  const char* cup = nullptr;
  const char* csr = nullptr;
  const char* ind = nullptr;
  const char* indn = nullptr;
  const char* civis = nullptr;
  const char* cnorm = nullptr;
  const char* sgr0 = nullptr;
  const char* setaf = nullptr;
  const char* setab = nullptr;
  const char* bold = nullptr;
  const char* blink = nullptr;
  const char* clear = nullptr;
  const char* el = nullptr;
  const char* u7 = nullptr;
  int colors = 0;
  bool auto_margins = false;
  bool eats_newline = false;
};

Capabilities caps;

// Absent and cancelled capabilities are both null.
const char* string_capability(const char* name) {
  char* value = tigetstr(name);
  return value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

std::string* collected = nullptr;

int collect(int c) {
  collected->push_back(static_cast<char>(c));
  return c;
}

// The padding of the entry is kept as tputs gives it.
std::string output(const char* sequence) {
  std::string out;
  if (!sequence) return out;
  collected = &out;
  tputs(sequence, 1, collect);
  collected = nullptr;
  return out;
}

std::string with_parameters(const char* capability, int first, int second = 0) {
  if (!capability) return {};
  return output(tiparm(capability, first, second));
}

}  // namespace

void load_terminal_capabilities(int fd) {
  caps = Capabilities{};
  const char* term = std::getenv("TERM");
  int error = 0;
  if (!term || !*term || setupterm(term, fd, &error) != OK) return;
  caps.cup = string_capability("cup");
  caps.csr = string_capability("csr");
  caps.ind = string_capability("ind");
  caps.indn = string_capability("indn");
  caps.civis = string_capability("civis");
  caps.cnorm = string_capability("cnorm");
  caps.sgr0 = string_capability("sgr0");
  caps.setaf = string_capability("setaf");
  caps.setab = string_capability("setab");
  caps.bold = string_capability("bold");
  caps.blink = string_capability("blink");
  caps.clear = string_capability("clear");
  caps.el = string_capability("el");
  caps.u7 = string_capability("u7");
  caps.colors = tigetnum("colors");
  caps.auto_margins = tigetflag("am") > 0;
  caps.eats_newline = tigetflag("xenl") > 0;
}

bool can_address_cursor() { return caps.cup != nullptr; }

std::string cursor_to(int row, int column) { return with_parameters(caps.cup, row, column); }

std::string scroll_region(int top, int bottom) { return with_parameters(caps.csr, top, bottom); }

std::string scroll_up_lines(int count) {
  if (count > 1 && caps.indn) return with_parameters(caps.indn, count);
  std::string one = caps.ind ? output(caps.ind) : std::string("\n");
  std::string out;
  for (int i = 0; i < count; ++i) out += one;
  return out;
}

std::string cursor_shown(bool shown) { return output(shown ? caps.cnorm : caps.civis); }

std::string attributes_reset() { return output(caps.sgr0); }

std::string colours(int foreground, int background, bool bright, bool blink) {
  std::string out = output(caps.sgr0);
  if (bright && caps.colors < 16) out += output(caps.bold);
  if (caps.colors >= 8) {
    out += with_parameters(caps.setaf, bright && caps.colors >= 16 ? foreground + 8 : foreground);
    out += with_parameters(caps.setab, background);
  }
  if (blink) out += output(caps.blink);
  return out;
}

std::string blank_terminal() { return output(caps.clear); }

std::string clear_to_line_end() { return output(caps.el); }

std::string cursor_report_request() { return output(caps.u7); }

bool has_scroll_region() { return caps.csr != nullptr; }

bool last_cell_scrolls() { return caps.auto_margins && !caps.eats_newline; }

}  // namespace platform::host
