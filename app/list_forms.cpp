#include "app/list_forms.h"

#include <initializer_list>
#include <string>

namespace app {

namespace {

// The line that the list's form makes of the name.
using Form = std::string (*)(std::string_view name);

// The name's copies with the fixed text around them.
std::string joined(std::initializer_list<std::string_view> pieces) {
  std::string line;
  for (std::string_view piece : pieces) line.append(piece);
  return line;
}

std::string aus_line(std::string_view x) { return joined({"ren \"", x, "\" \"", x, "\"\r\n"}); }

std::string aur_line(std::string_view x) {
  return joined({"ren \"", x, "\" - \"", x, "\" \"", x, "\"\r\n"});
}

std::string aut_line(std::string_view x) { return joined({"exe \"", x, "\"\r\n"}); }

constexpr std::size_t name_start = 5;

// Every form holds its name after its first five bytes ("ren \"", "exe \""), the name once or
// several times with fixed text between: the line's length tells the name's.
bool is_line_of(std::string_view line, Form form, std::size_t copies) {
  const std::size_t fixed = form("").size();
  if (line.size() < fixed || (line.size() - fixed) % copies != 0) return false;
  const std::size_t name_size = (line.size() - fixed) / copies;
  return form(line.substr(name_start, name_size)) == line;
}

// A cut line: its name is taken to end at its first quote, as it does for
// every name without one; a cut line with a quote in its name counts as an edit.
bool is_cut_line_of(std::string_view piece, Form form) {
  if (piece.size() <= name_start) return form("").starts_with(piece);
  const std::size_t quote = piece.find('"', name_start);
  if (quote == std::string_view::npos) return form(piece.substr(name_start)).starts_with(piece);
  return form(piece.substr(name_start, quote - name_start)).starts_with(piece);
}

bool as_written(std::string_view bytes, Form form, std::size_t copies) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find("\r\n");
    if (end == std::string_view::npos) return is_cut_line_of(bytes, form);
    if (!is_line_of(bytes.substr(0, end + 2), form, copies)) return false;
    bytes.remove_prefix(end + 2);
  }
  return true;
}

}  // namespace

bool as_written_aus(std::string_view bytes) { return as_written(bytes, aus_line, 2); }
bool as_written_aur(std::string_view bytes) { return as_written(bytes, aur_line, 3); }
bool as_written_aut(std::string_view bytes) { return as_written(bytes, aut_line, 1); }

}  // namespace app
