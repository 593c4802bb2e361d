// veltmora-cmd: the bundled command interpreter. It carries out one dir
// command with output redirection, renames (one, or a whole list), or a list
// of program lines, and nothing else; it never runs a shell, and starts no
// program but those that a command list's lines name.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <new>
#include <optional>
#include <string>

#include "common/names/ascii_case.h"
#include "common/names/locale_charset.h"
#include "common/posix/open_file_limit.h"
#include "interpreter/dir/command_line.h"
#include "interpreter/dir/dir_invocation.h"
#include "interpreter/dir/exit_codes.h"
#include "interpreter/edit/edit_flow.h"
#include "interpreter/lists/list_exit.h"
#include "interpreter/lists/list_file.h"
#include "interpreter/lists/list_options.h"
#include "interpreter/rename/rename_run.h"
#include "interpreter/run/list_run.h"
#include "interpreter/shell/output.h"

namespace {

using namespace veltmora::cmd;

// Options and exit statuses stand here as plain text, so a change to either must be made here by
// hand as well. The umlauts are converted to the locale's character set on output.
constexpr std::string_view help_text =
    "Aufruf: veltmora-cmd --edit LISTE\n"
    "        veltmora-cmd [--dry-run] LISTE\n"
    "        veltmora-cmd [--dry-run] [--keep-going] [--jobs N] BEFEHLSLISTE\n"
    "        veltmora-cmd [--dry-run] /C ren ALT NEU\n"
    "        veltmora-cmd /C dir [Muster ...] [Schalter ...] [>Datei]\n"
    "        veltmora-cmd --help | --version\n"
    "\n"
    "Führt einen dir-Befehl aus, benennt eine Datei um, oder führt eine Liste von\n"
    "ren-Zeilen aus, etwa eine bearbeitete veltmora.aus. Die ganze Liste wird geprüft,\n"
    "bevor sich etwas ändert; kein Umbenennen überschreibt eine Datei. Vor dem ersten\n"
    "Umbenennen entsteht die Rückgängig-Liste (LISTE mit der Endung .und, sonst .u01\n"
    "bis .u99); veltmora-cmd mit ihr stellt die alten Namen wieder her, auch nach\n"
    "einem Abbruch mitten im Lauf.\n"
    "\n"
    "Eine BEFEHLSLISTE (etwa eine bearbeitete veltmora.aut) hält je Zeile ein Programm\n"
    "mit seinen Argumenten; es startet direkt, ohne Shell, nichts wird ersetzt.\n"
    "\n"
    "  --edit        öffnet LISTE im Editor ($VISUAL, $EDITOR, editor, vi), prüft sie,\n"
    "                zeigt den Plan und benennt nach Rückfrage (J/N) um\n"
    "  --dry-run     zeigt den Plan und ändert nichts\n"
    "  --keep-going  Befehlsliste: nach einem Fehler weiter\n"
    "  --jobs N      Befehlsliste: bis zu N Programme zugleich\n"
    "  --help        zeigt diese Hilfe\n"
    "  --version     zeigt die Version\n"
    "\n"
    "Exit-Status beim Umbenennen: 0 alles umbenannt oder nichts zu tun, 1 abgelehnt,\n"
    "nichts geändert, 2 unterwegs angehalten, 130 abgebrochen (Strg+C, SIGTERM, SIGHUP).\n"
    "Bei Befehlslisten: 0 alle mit Status 0, 1 abgelehnt, nichts lief, 2 ein Programm\n"
    "scheiterte, 130 abgebrochen.\n";

constexpr std::string_view version_text = "veltmora-cmd 1.2\n";

// A first argument like "/K", "/Cdir" or "/C dir /b" is a switch, not a list's path.
bool looks_like_switch(std::string_view argument) {
  // An argument shorter than two characters, such as "/" alone, gives 0 and so fails the letter
  // test below.
  const auto letter =
      argument.size() >= 2 ? names::fold_upper(static_cast<unsigned char>(argument[1])) : 0;
  if (!argument.starts_with('/') || letter < 'A' || letter > 'Z') return false;
  // The size test comes first, so argument[2] exists when it is read. "/home/u/liste" has a second
  // slash and no blank after the h, so it is a path; "/liste" has no second slash and counts as a
  // switch.
  return argument.size() == 2 || argument[2] == ' ' || argument[2] == '\t' ||
         argument.find('/', 1) == std::string_view::npos;
}

// "/C dir ..." arrives as two arguments; be lenient when the command is split
// into several, or glued to the /C.
std::optional<std::string> command_text(int argc, char** argv) {
  if (argc < 2) return std::nullopt;
  const std::string_view first = argv[1];
  std::string command;
  // The comparison folds case, so /c works like /C. Without a /C there is no command and the
  // caller shows the usage; "/Cdir" ends there too, as a blank or tab must follow the C.
  if (names::equal_folded(first, "/C")) {
    // nothing more in this argument
  } else if (first.size() > 2 && names::equal_folded(first.substr(0, 2), "/C") &&
             (first[2] == ' ' || first[2] == '\t')) {
    // Drops the /C and the one blank or tab after it.
    command = first.substr(3);
  } else {
    return std::nullopt;
  }
  // The pieces are joined by one blank and get no quotes: dir, *.txt and /b become "dir *.txt /b".
  // A name with blanks must therefore bring its quotes along inside its argument.
  for (int i = 2; i < argc; ++i) {
    if (!command.empty()) command += ' ';
    command += argv[i];
  }
  return command;
}

// Empty when the directory cannot be told, also when its path does not fit into PATH_MAX bytes.
std::optional<std::string> current_directory() {
  std::string buffer(PATH_MAX, '\0');
  if (::getcwd(buffer.data(), buffer.size()) == nullptr) return std::nullopt;
  // getcwd ends the path with a NUL; the unused rest of the buffer is cut off there.
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  return buffer;
}

}  // namespace

// Sorts the call by its form, most specific first: help or version, --edit, a list file, then one
// command after /C, which is a rename or a dir. Each form returns its own exit status.
int run(int argc, char** argv) {
  // Recognised only as the sole argument; a failed write, as on a full disk, shows in the exit
  // status.
  if (argc == 2 &&
      (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "--version")) {
    const std::string_view text = std::string_view(argv[1]) == "--help" ? help_text : version_text;
    return write_all(STDOUT_FILENO, names::in_locale_charset(text)) ? 0 : exit_code::output_failed;
  }
  if (argc >= 2 && std::string_view(argv[1]) == "--edit") {
    if (argc != 3) {
      say("Aufruf: veltmora-cmd --edit LISTE");
      return list_exit::refused;
    }
    return run_edit_flow(argv[2]);
  }
  ListOptions options;
  const TakenOptions taken = take_list_options(argc, argv, options);
  if (!taken.problem.empty()) {
    say(taken.problem);
    return list_exit::refused;
  }
  // Shifts the options out, so that argv[1] is the first argument after them. With "--dry-run
  // LISTE" one is taken, argc drops from 3 to 2 and argv[1] is LISTE.
  argc -= taken.count;
  argv += taken.count;
  const bool dry_run = options.dry_run;
  // A single argument that is no switch names a list. The options go along unchecked, because only
  // the list's content tells whether it holds renames or program lines.
  if (argc == 2 && !looks_like_switch(argv[1])) return run_list_file(argv[1], options);
  if (options.for_commands()) {
    say("--keep-going und --jobs gelten nur für Befehlslisten");
    return list_exit::refused;
  }
  // Fetched early but tested later in each branch, so a wrong call gets the usage text even where
  // the directory cannot be read.
  const auto cwd = current_directory();
  const auto command = command_text(argc, argv);
  if (!command) {
    say("Aufruf: veltmora-cmd /C <Befehl>, veltmora-cmd LISTE oder veltmora-cmd --help");
    return exit_code::refused;
  }
  // A faulty ren also gives a value, carrying its problem, and so ends in this branch instead of
  // being parsed as a dir command.
  if (const auto rename = read_rename_command(*command)) {
    // The names of a single rename are looked up from the current directory. An unknown directory
    // and one that cannot be opened end with the same message.
    const auto tree = cwd ? ListTree::open(*cwd) : std::nullopt;
    if (!tree) {
      say("Aktuelles Verzeichnis nicht lesbar");
      return list_exit::refused;
    }
    return run_rename_list(*rename, *tree, {dry_run, {}});
  }
  // Must come before the dir command runs, as a dir with redirection writes a file.
  if (dry_run) {
    say("--dry-run gilt nur für Umbenennen");
    return exit_code::refused;
  }
  const ParsedCommand parsed = parse_command_line(*command);
  if (!cwd) {
    say("Aktuelles Verzeichnis nicht lesbar");
    return exit_code::output_failed;
  }
  return run_dir_command(parsed, *cwd);
}

int main(int argc, char** argv) {
  std::signal(SIGXFSZ, SIG_IGN);  // a file size limit is a failed write, not a killed process
  // The walk holds one descriptor for each level of a deep tree.
  posix::raise_open_file_limit();
  // Memory can run out anywhere below, for instance while a large directory is listed; this turns
  // it into a message and an exit status instead of an abort. Other exceptions are not caught
  // here.
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    say("Speicherkapazität reicht nicht aus");
    return exit_code::output_failed;
  }
}
