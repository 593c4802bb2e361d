/*
 * Turns the program word of a list line into a path that can be started, or into a printable
 * refusal. The public lookup answers from a map and calls the resolver only on a miss; the
 * resolver takes the first route that fits the word's form. Refusals are kept like hits, so a
 * spelling keeps its first answer even if the disk changes later.
 */
#include "interpreter/commands/program_lookup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "interpreter/shell/dos_path.h"
#include "interpreter/shell/printable.h"

namespace veltmora::cmd {
namespace {

bool is_program(const std::string& path) {
  struct stat info {};
  // Folders usually carry execute permission too, hence the test for a regular file; AT_EACCESS
  // asks for the effective user.
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

std::variant<std::string, ProgramNotFound> checked(std::string path, std::string_view word) {
  if (is_program(path)) return path;
  struct stat info {};
  // The second stat only picks the message: a folder exists and is "Kein ausführbares Programm",
  // an absent path is "nicht gefunden".
  if (::stat(path.c_str(), &info) != 0)
    return ProgramNotFound{"Programm nicht gefunden - " + printable(word)};
  return ProgramNotFound{"Kein ausführbares Programm - " + printable(word)};
}

}  // namespace

ProgramLookup::ProgramLookup(std::string list_directory, std::string_view path_variable)
    : list_directory_(std::move(list_directory)), path_variable_(path_variable) {}

const std::variant<std::string, ProgramNotFound>& ProgramLookup::find(std::string_view word) {
  auto place = found_.find(word);
  if (place == found_.end()) place = found_.emplace(std::string(word), look_up(word)).first;
  return place->second;
}

std::variant<std::string, ProgramNotFound> ProgramLookup::look_up(std::string_view word) const {
  if (is_dos_path(word)) {
    const auto path = split_dos_path(word);
    if (!path) return ProgramNotFound{"Ungültiges Laufwerk - " + printable(word)};
    if (!names_an_entry(*path)) return ProgramNotFound{"Kein Programm - " + printable(word)};
    // The last part is held back here and matched on its own below, so that `tools\WHERE` can end
    // as Tools/where.
    const auto directory = resolve_directory(path->absolute ? "/" : list_directory_, path->parts,
                                             path->parts.size() - 1);
    const auto spelling = directory ? find_spelling(*directory, path->parts.back()) : std::nullopt;
    if (!spelling) return ProgramNotFound{"Programm nicht gefunden - " + printable(word)};
    return checked(join_linux_path(*directory, *spelling), word);
  }
  if (word.starts_with('/')) return checked(std::string(word), word);
  if (word.find('/') != std::string_view::npos) {
    // "." parts go, so that the path reads as the user knows it; ".." stays
    // for the system to follow.
    std::string path = list_directory_;
    std::string_view rest = word;
    while (!rest.empty()) {
      const std::size_t slash = rest.find('/');
      const std::string_view part = rest.substr(0, slash);
      rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
      // In /d, the word "./sub//tool" becomes /d/sub/tool.
      if (part.empty() || part == ".") continue;
      if (!path.ends_with('/')) path += '/';
      path += part;
    }
    return checked(path, word);
  }
  std::string_view entries = path_variable_;
  while (!entries.empty()) {
    const std::size_t colon = entries.find(':');
    const std::string_view entry = entries.substr(0, colon);
    entries.remove_prefix(colon == std::string_view::npos ? entries.size() : colon + 1);
    if (!entry.starts_with('/')) continue;
    std::string path(entry);
    if (!path.ends_with('/')) path += '/';
    path += word;
    // A match that cannot be run does not end the search; later entries still get their turn.
    if (is_program(path)) return path;
  }
  return ProgramNotFound{"Programm nicht gefunden - " + printable(word)};
}

}  // namespace veltmora::cmd
