#include "app/list_forms.h"

#include <array>
#include <string>

namespace app {

namespace {

// A list's line: the name's copies with fixed text before, between and after them.
struct Form {
  std::string_view before;
  std::array<std::string_view, 2> between;
  std::size_t copies;
  std::string_view after;
};

constexpr Form aus_form{"ren \"", {"\" \""}, 2, "\"\r\n"};
constexpr Form aur_form{"ren \"", {"\" - \"", "\" \""}, 3, "\"\r\n"};
constexpr Form aut_form{"exe \"", {}, 1, "\"\r\n"};

std::size_t fixed_size(const Form& form) {
  std::size_t size = form.before.size() + form.after.size();
  for (std::size_t i = 0; i + 1 < form.copies; ++i) size += form.between[i].size();
  return size;
}

std::string line_of(const Form& form, std::string_view name) {
  std::string line(form.before);
  line.append(name);
  for (std::size_t i = 0; i + 1 < form.copies; ++i) line.append(form.between[i]).append(name);
  return line.append(form.after);
}

// The line's length tells the name's; the line is read in place, as lists
// of a million lines are read on every run.
bool is_line_of(std::string_view line, const Form& form) {
  const std::size_t fixed = fixed_size(form);
  if (line.size() < fixed || (line.size() - fixed) % form.copies != 0) return false;
  const std::size_t name_size = (line.size() - fixed) / form.copies;
  if (!line.starts_with(form.before)) return false;
  line.remove_prefix(form.before.size());
  const std::string_view name = line.substr(0, name_size);
  line.remove_prefix(name_size);
  for (std::size_t i = 0; i + 1 < form.copies; ++i) {
    if (!line.starts_with(form.between[i])) return false;
    line.remove_prefix(form.between[i].size());
    if (line.substr(0, name_size) != name) return false;
    line.remove_prefix(name_size);
  }
  return line == form.after;
}

// A cut line: its name is taken to end at its first quote, as it does for
// every name without one; a cut line with a quote in its name counts as an edit.
bool is_cut_line_of(std::string_view piece, const Form& form) {
  const std::size_t name_start = form.before.size();
  if (piece.size() <= name_start) return form.before.starts_with(piece);
  const std::size_t quote = piece.find('"', name_start);
  const std::size_t name_size =
      quote == std::string_view::npos ? piece.size() - name_start : quote - name_start;
  return line_of(form, piece.substr(name_start, name_size)).starts_with(piece);
}

bool as_written(std::string_view bytes, const Form& form) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find("\r\n");
    if (end == std::string_view::npos) return is_cut_line_of(bytes, form);
    if (!is_line_of(bytes.substr(0, end + 2), form)) return false;
    bytes.remove_prefix(end + 2);
  }
  return true;
}

}  // namespace

bool as_written_aus(std::string_view bytes) { return as_written(bytes, aus_form); }
bool as_written_aur(std::string_view bytes) { return as_written(bytes, aur_form); }
bool as_written_aut(std::string_view bytes) { return as_written(bytes, aut_form); }

}  // namespace app
