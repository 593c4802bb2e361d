#include "interpreter/lists/list_file.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "common/names/ascii_case.h"
#include "interpreter/shell/dos_path.h"
#include "interpreter/shell/printable.h"

namespace veltmora::cmd {
namespace {

constexpr std::string_view identity_prefix = "rem Datei ";
constexpr std::string_view utf8_mark = "\xEF\xBB\xBF";

// A mark of either byte order, or a first character with a zero byte beside it.
bool is_utf16(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return true;
  return bytes.size() >= 2 && (bytes[0] == '\0') != (bytes[1] == '\0');
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

void skip_blanks(std::string_view& text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
}

// The command word ends at a blank or a quote, so `ren"a" "b"` reads as DOS reads it.
std::string_view take_word(std::string_view& text) {
  std::size_t end = 0;
  while (end < text.size() && !is_blank(text[end]) && text[end] != '"') ++end;
  const std::string_view word = text.substr(0, end);
  text.remove_prefix(end);
  return word;
}

// Each name is quoted or bare. A quote anywhere else would leave the names
// impossible to tell apart, so such a line is refused rather than guessed at.
// Counts every name but keeps only the first two.
std::optional<std::string> take_names(std::string_view text, std::array<std::string_view, 2>& names,
                                      std::size_t& count) {
  auto take = [&](std::string_view name) {
    if (count < names.size()) names[count] = name;
    ++count;
  };
  for (;;) {
    skip_blanks(text);
    if (text.empty()) return std::nullopt;
    if (text.front() == '"') {
      const std::size_t close = text.find('"', 1);
      if (close == std::string_view::npos) return "Anführungszeichen nicht geschlossen";
      take(text.substr(1, close - 1));
      text.remove_prefix(close + 1);
      if (!text.empty() && !is_blank(text.front())) return "Name mit Anführungszeichen";
    } else {
      std::size_t end = 0;
      while (end < text.size() && !is_blank(text[end])) ++end;
      const std::string_view name = text.substr(0, end);
      if (name.find('"') != std::string_view::npos) return "Name mit Anführungszeichen";
      take(name);
      text.remove_prefix(end);
    }
  }
}

std::optional<std::string> source_problem(std::string_view source) {
  if (source.empty()) return "Leerer Name";
  if (source.find('\0') != std::string_view::npos) return "Ungültiger Name - " + printable(source);
  return std::nullopt;
}

// As DOS's REN has it, the new name is a name only, placed beside the old one.
// An undo list gives names back as they were, wildcard characters and all.
std::optional<std::string> target_problem(std::string_view target, bool undo) {
  if (target.empty()) return "Leerer neuer Name";
  const auto first = names::fold_upper(static_cast<unsigned char>(target[0]));
  const bool drive = target.size() >= 2 && target[1] == ':' && first >= 'A' && first <= 'Z';
  // One pass over the name, each byte's kind from a table: a separator or
  // NUL makes it no name, a wildcard no single name. An undo list's old
  // names are names only, whatever they hold.
  enum : unsigned char { separator = 1, backslash = 2, wildcard = 4 };
  static constexpr auto kinds = [] {
    std::array<unsigned char, 256> table{};
    table['/'] = table['\0'] = separator;
    table['\\'] = backslash;
    table['*'] = table['?'] = wildcard;
    return table;
  }();
  unsigned char found = 0;
  for (const char c : target) found |= kinds[static_cast<unsigned char>(c)];
  const bool invalid = (found & separator) != 0 || (!undo && (found & backslash) != 0);
  if (target == "." || target == ".." || (drive && !undo) || invalid)
    return "Ungültiger neuer Name - " + printable(target);
  if (!undo && (found & wildcard) != 0) return "Platzhalter im neuen Namen - " + printable(target);
  return std::nullopt;
}

std::optional<FileIdentity> read_identity(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  unsigned long long device = 0;
  unsigned long long inode = 0;
  const char* end = text.data() + text.size();
  const auto [device_end, device_error] = std::from_chars(text.data(), text.data() + colon, device);
  const auto [inode_end, inode_error] = std::from_chars(text.data() + colon + 1, end, inode);
  if (device_error != std::errc() || device_end != text.data() + colon ||
      inode_error != std::errc() || inode_end != end)
    return std::nullopt;
  return FileIdentity{device, inode};
}

enum class LineKind { passed_over, rename, not_a_rename, problem };

struct LineReading {
  LineKind kind = LineKind::passed_over;
  std::string_view source;
  std::string_view target;
  std::string problem;
};

std::string_view trimmed(std::string_view text) {
  skip_blanks(text);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// The program's own line for a name left as it was: `"X" "X"`, the same
// bytes twice, even when they hold a double quote.
bool untouched(std::string_view names) {
  names = trimmed(names);
  if (names.size() < 5 || (names.size() - 5) % 2 != 0) return false;
  const std::size_t length = (names.size() - 5) / 2;
  const std::string_view first = names.substr(1, length);
  return names.front() == '"' && names.substr(length + 1, 3) == "\" \"" &&
         names.substr(length + 4, length) == first && names.back() == '"';
}

LineReading read_line(std::string_view line, bool undo) {
  line = line_command(line);
  if (line.empty()) return {};
  std::string_view rest = line;
  const std::string_view word = take_word(rest);
  if (!names::equal_folded(word, "ren") && !names::equal_folded(word, "rename"))
    return {LineKind::not_a_rename, {}, {}, "Kein Umbenennen - " + printable(line)};

  if (untouched(rest)) return {};
  std::array<std::string_view, 2> names;
  std::size_t count = 0;
  if (auto problem = take_names(rest, names, count))
    return {LineKind::problem, {}, {}, *problem + " - " + printable(trimmed(rest))};
  if (count != 2) return {LineKind::problem, {}, {}, "Zwei Namen erwartet - " + printable(line)};
  // The same bytes twice change nothing, whatever the names hold.
  if (names[0] == names[1]) return {};
  if (auto problem = source_problem(names[0])) return {LineKind::problem, {}, {}, *problem};
  // A full path as `dir /s` wrote it, changed only in its last part: a
  // rename inside that directory.
  if (!undo && is_dos_path(names[1])) {
    const std::size_t slash = names[1].find_last_of('\\');
    const std::size_t source_slash = names[0].find_last_of('\\');
    if (slash != std::string_view::npos && source_slash == slash &&
        names[0].substr(0, slash) == names[1].substr(0, slash))
      names[1].remove_prefix(slash + 1);
  }
  if (auto problem = target_problem(names[1], undo)) return {LineKind::problem, {}, {}, *problem};
  return {LineKind::rename, names[0], names[1], {}};
}

// Copies names into a block of the list's own, with room for `size` bytes.
class NameKeeper {
 public:
  NameKeeper(RenameList& list, std::size_t size)
      : free_((list.names = std::make_unique_for_overwrite<char[]>(size)).get()) {}

  std::string_view keep(std::string_view name) {
    const std::string_view kept(free_, name.size());
    free_ = std::copy(name.begin(), name.end(), free_);
    return kept;
  }

 private:
  char* free_;
};

}  // namespace

std::optional<std::string_view> ListLines::next() {
  if (bytes_.empty()) return std::nullopt;
  ++number_;
  const std::size_t end = bytes_.find('\n');
  std::string_view line = bytes_.substr(0, end);
  bytes_.remove_prefix(end == std::string_view::npos ? bytes_.size() : end + 1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

std::string_view line_command(std::string_view line) {
  skip_blanks(line);
  if (!line.empty() && line.front() == '@') line.remove_prefix(1);
  skip_blanks(line);
  if (line.empty() || line.starts_with("::")) return {};
  std::string_view rest = line;
  const std::string_view word = take_word(rest);
  if (names::equal_folded(word, "rem") && (rest.empty() || is_blank(rest.front()))) return {};
  if (names::equal_folded(word, "echo")) {
    skip_blanks(rest);
    while (!rest.empty() && is_blank(rest.back())) rest.remove_suffix(1);
    if (names::equal_folded(rest, "off")) return {};
  }
  return line;
}

bool is_rename_command(std::string_view command) {
  const std::string_view word = take_word(command);
  return names::equal_folded(word, "ren") || names::equal_folded(word, "rename");
}

RenameList read_rename_list(std::string_view bytes) {
  auto text = std::make_unique_for_overwrite<char[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), text.get());
  return read_rename_list(std::move(text), bytes.size());
}

RenameList read_rename_list(std::unique_ptr<char[]> text, std::size_t size) {
  std::string_view bytes(text.get(), size);
  RenameList list;
  // A byte-order mark, as editors on Windows write it, is no part of line 1.
  if (bytes.starts_with(utf8_mark)) bytes.remove_prefix(utf8_mark.size());
  if (is_utf16(bytes)) {
    list.problems.push_back({1, "Liste in UTF-16, bitte als UTF-8 speichern"});
    return list;
  }
  if (const std::size_t end_mark = bytes.find('\x1A'); end_mark != std::string_view::npos)
    bytes = bytes.substr(0, end_mark);
  list.renames.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  list.names = std::move(text);
  // The file named by the `rem Datei` line before a step of an undo list.
  bool pending = false;
  FileIdentity identity;
  ListLines lines_of(bytes);
  while (const auto next = lines_of.next()) {
    const std::size_t number = lines_of.number();
    const std::string_view line = *next;
    if (line.find('\r') != std::string_view::npos) {
      list.problems.push_back(
          {number, "Zeilenende CR ohne LF mitten in der Zeile - " + printable(line)});
      continue;
    }

    if (number == 1 && line == undo_list_marker) {
      list.undo = true;
      continue;
    }
    if (list.undo && line.starts_with(identity_prefix)) {
      const auto read = read_identity(line.substr(identity_prefix.size()));
      pending = read.has_value();
      if (pending) identity = *read;
      if (!pending) list.problems.push_back({number, "Ungültige Dateiangabe - " + printable(line)});
      continue;
    }
    LineReading reading = read_line(line, list.undo);
    if (reading.kind == LineKind::passed_over) continue;
    if (reading.kind != LineKind::rename) {
      list.problems.push_back({number, std::move(reading.problem)});
      continue;
    }
    if (list.undo && !pending) {
      list.problems.push_back({number, "Schritt ohne Dateiangabe"});
      continue;
    }
    if (reading.source != reading.target) {
      list.renames.push_back({number, reading.source, reading.target});
      if (list.undo) list.identities.push_back(identity);
    }
    pending = false;
    identity = {};
  }
  return list;
}

std::optional<RenameList> read_rename_command(std::string_view text) {
  LineReading reading = read_line(text, false);
  if (reading.kind == LineKind::passed_over || reading.kind == LineKind::not_a_rename)
    return std::nullopt;
  RenameList list;
  if (reading.kind == LineKind::problem)
    list.problems.push_back({1, std::move(reading.problem)});
  else if (reading.source != reading.target) {
    NameKeeper names(list, reading.source.size() + reading.target.size());
    list.renames.push_back({1, names.keep(reading.source), names.keep(reading.target)});
  }
  return list;
}

}  // namespace veltmora::cmd
