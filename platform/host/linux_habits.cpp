#include "platform/host/linux_habits.h"

#include <algorithm>

namespace platform::host {

namespace {

constexpr std::string_view help_text =
    "Aufruf: veltmora MUSTER [Schalter ...]\n"
    "        veltmora --help | --version\n"
    "\n"
    "Schreibt die Namen, auf die MUSTER passt, mit dem dir-Befehl nach veltmora.out\n"
    "und für jeden Namen eine Zeile in die Listen veltmora.aus (ren \"X\" \"X\"),\n"
    "veltmora.aur (ren \"X\" - \"X\" \"X\") und veltmora.aut (exe \"X\") im aktuellen\n"
    "Verzeichnis. Das Muster gehört in einfache Anführungszeichen, sonst erweitert\n"
    "es die Shell: veltmora '*.jpg'. Danach: veltmora-cmd --edit veltmora.aus\n"
    "\n"
    "Eine bearbeitete Liste, die ein neuer Lauf überschreiben würde, bleibt als\n"
    "veltmora.aus~ (veltmora.aur~, veltmora.aut~) daneben erhalten.\n"
    "\n"
    "  --help     zeigt diese Hilfe\n"
    "  --version  zeigt die Version\n"
    "\n"
    "Alles Weitere in veltmora(1).\n";

constexpr std::string_view version_text = "veltmora 1.2\n";

// The tail as the listing command gets it: one blank between arguments,
// leading blanks dropped.
std::string joined_tail(const std::vector<std::string>& arguments) {
  std::string tail;
  for (const std::string& argument : arguments) {
    tail += ' ';
    tail += argument;
  }
  tail.erase(0, tail.find_first_not_of(' '));
  return tail;
}

// What the shell needs to pass the text as it stands.
std::string single_quoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A hint shows what was typed; a control byte in it must not act on the terminal.
std::string shown(std::string_view text) {
  std::string out(text);
  std::replace_if(
      out.begin(), out.end(),
      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, '?');
  return out;
}

// The pattern to suggest for names the shell expanded: their one extension.
std::string suggested_pattern(const std::vector<std::string>& arguments) {
  std::string extension;
  for (const std::string& argument : arguments) {
    const std::size_t dot = argument.find_last_of('.');
    if (dot == std::string::npos || argument.find('/', dot) != std::string::npos) return "*";
    if (!extension.empty() && argument.substr(dot) != extension) return "*";
    extension = argument.substr(dot);
  }
  return "*" + extension;
}

// A Linux path, as opposed to DOS switches that may stand glued to a
// pattern ("*.txt/b", "/o:n"): a path begins at ./, ../ or ~/, or a '/' in it
// leads to a further '/' or to a name with a dot or a wildcard.
bool looks_like_linux_path(std::string_view argument) {
  if (argument.starts_with("./") || argument.starts_with("../") || argument.starts_with("~/"))
    return true;
  for (std::size_t slash = argument.find('/'); slash != std::string_view::npos;
       slash = argument.find('/', slash + 1)) {
    const std::string_view rest = argument.substr(slash + 1);
    if (rest.find_first_of("/.*?") != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

std::optional<std::string_view> convention_answer(const std::vector<std::string>& arguments) {
  if (arguments.size() != 1) return std::nullopt;
  if (arguments[0] == "--help" || arguments[0] == "-h") return help_text;
  if (arguments[0] == "--version") return version_text;
  return std::nullopt;
}

std::optional<std::string> command_line_hint(const std::vector<std::string>& arguments) {
  if (joined_tail(arguments).size() > 98) {
    const std::string pattern =
        arguments.size() > 1 ? single_quoted(shown(suggested_pattern(arguments))) : "'MUSTER'";
    return "Hinweis: Die Befehlszeile ist länger als 98 Zeichen" +
           std::string(arguments.size() > 1 ? ", vermutlich hat die Shell das Muster erweitert"
                                            : "") +
           ". Das Muster in einfache Anführungszeichen setzen: veltmora " + pattern;
  }
  for (const std::string& argument : arguments) {
    if (!looks_like_linux_path(argument)) continue;
    const std::size_t slash = argument.find_last_of('/');
    const std::string directory = slash == 0 ? "/" : argument.substr(0, slash);
    const std::string pattern = slash + 1 < argument.size() ? argument.substr(slash + 1) : "*";
    // In the current directory no cd is needed; a DOS path keeps an option's
    // name a pattern.
    const std::string instead =
        directory != "." ? "cd " + single_quoted(shown(directory)) + " && veltmora " +
                               single_quoted(shown(pattern))
        : convention_answer({pattern}) ? "veltmora " + single_quoted(".\\" + shown(pattern))
                                       : "veltmora " + single_quoted(shown(pattern));
    return "Hinweis: " + shown(argument) +
           " ist ein Linux-Pfad; dir liest den Teil ab / als Schalter. Stattdessen: " + instead;
  }
  return std::nullopt;
}

}  // namespace platform::host
