/*
 * Takes a rename list through rounds of editing, checking and asking until it is run or given up.
 * The list file carries the state between rounds: it is read back after the editor, freed of the
 * last round's problem lines, checked as a plan, and on problems written out again with each one
 * above its line. Questions go through /dev/tty, while the plan goes to standard output. The final
 * run reads the list by its path, so what was checked must be on disk by then.
 */
#include "interpreter/edit/edit_flow.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "common/names/locale_charset.h"
#include "interpreter/edit/plan_colours.h"
#include "interpreter/edit/terminal_programs.h"
#include "interpreter/edit/yes_no_question.h"
#include "interpreter/lists/list_file.h"
#include "interpreter/lists/list_tree.h"
#include "interpreter/lists/name_charset.h"
#include "interpreter/rename/rename_plan.h"
#include "interpreter/rename/rename_run.h"
#include "interpreter/run/list_run.h"
#include "interpreter/shell/error_text.h"
#include "interpreter/shell/output.h"
#include "interpreter/shell/printable.h"

namespace veltmora::cmd {
namespace {

// 128 + 2, the status a shell reports for a program that SIGINT ended.
constexpr int interrupted_status = 130;

// An empty file gives an empty string; only a failed open or read gives nullopt, so callers can
// tell the two apart.
std::optional<std::string> read_whole(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

// The list written anew beside itself and renamed into place, so that a
// cut never leaves half of the user's edit; its permissions stay, and a
// list reached through a symbolic link stays the link's target.
bool write_whole(const std::string& list_path, std::string_view bytes) {
  char* resolved = ::realpath(list_path.c_str(), nullptr);
  const std::string path = resolved != nullptr ? resolved : list_path;
  std::free(resolved);
  struct stat info {};
  const mode_t mode = ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0644;
  // The temporary file has to lie in the same directory, since rename cannot cross file systems.
  // mkostemp fills in the six X and creates the file with mode 0600, which is why the mode is set
  // below.
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // The data must reach the disk before the rename, or a crash could leave the list's name on an
  // incomplete file.
  bool ok = write_all(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  // close stands on the left so that it runs even after an earlier failure; its own error counts
  // too.
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

// The list's lines with their endings, counted from 1 as the list reader counts them.
std::vector<std::string_view> lines_of(std::string_view bytes) {
  // The views point into `bytes`, which must outlive them. "a\r\nb" gives "a\r\n" and "b": a last
  // line without an ending is kept, and the views joined give the input back.
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::size_t size = end == std::string_view::npos ? bytes.size() : end + 1;
    lines.push_back(bytes.substr(0, size));
    bytes.remove_prefix(size);
  }
  return lines;
}

// Each problem above its line, in the line's own ending.
std::string with_problem_lines(std::string_view bytes, const std::vector<ListProblem>& problems) {
  std::multimap<std::size_t, const std::string*> by_line;
  for (const ListProblem& problem : problems) by_line.emplace(problem.line, &problem.message);
  std::string out;
  const std::vector<std::string_view> lines = lines_of(bytes);
  for (std::size_t number = 1; number <= std::max<std::size_t>(lines.size(), 1); ++number) {
    const std::string_view line = number <= lines.size() ? lines[number - 1] : "";
    const std::string_view ending = line.ends_with("\r\n") ? "\r\n" : "\n";
    const auto [first, last] = by_line.equal_range(number);
    for (auto it = first; it != last; ++it)
      out.append(problem_line_start).append(*it->second).append(ending);
    out.append(line);
  }
  return out;
}

std::vector<ListProblem> all_problems(const RenameList& list, const RenamePlan& plan) {
  std::vector<ListProblem> problems = list.problems;
  problems.insert(problems.end(), plan.problems.begin(), plan.problems.end());
  // Stable, so that on the same line the reader's problems stay ahead of the plan's.
  std::stable_sort(problems.begin(), problems.end(),
                   [](const ListProblem& a, const ListProblem& b) { return a.line < b.line; });
  return problems;
}

int nothing_renamed(Answer answer) {
  say("Nichts umbenannt");
  return answer == Answer::interrupted ? interrupted_status : 1;
}

}  // namespace

std::string without_problem_lines(std::string_view bytes) {
  std::string out;
  for (const std::string_view line : lines_of(bytes))
    if (!line.starts_with(problem_line_start)) out.append(line);
  return out;
}

int run_edit_flow(const std::string& list_path) {
  const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) {
    say("--edit braucht ein Terminal; ohne eines: veltmora-cmd --dry-run " + printable(list_path));
    return 1;
  }
  struct TtyClosed {
    int fd;
    ~TtyClosed() { ::close(fd); }
  } const closed{tty};
  // Tried once before the editor starts, since many editors open a missing path as an empty new
  // file instead of failing.
  if (!read_whole(list_path)) {
    say("Liste nicht lesbar - " + printable(list_path) + ": " + error_text(errno));
    return 1;
  }
  for (;;) {
    const EditorEnd editor = run_editor(list_path, tty);
    if (!editor.started) {
      say("Kein Editor startbar (VISUAL, EDITOR, editor, vi): " + printable(editor.command));
      return nothing_renamed(Answer::no);
    }
    // The list stays as the editor left it, with any problem lines still in it; the next --edit
    // takes them out.
    if (editor.status != 0) {
      say("Editor endete mit Status " + std::to_string(editor.status));
      return nothing_renamed(Answer::no);
    }
    const std::optional<std::string> edited = read_whole(list_path);
    if (!edited) {
      say("Liste nicht lesbar - " + printable(list_path) + ": " + error_text(errno));
      return nothing_renamed(Answer::no);
    }
    const std::string bytes = without_problem_lines(*edited);
    // Written back only when a line was taken out; otherwise the file stays the one the editor
    // saved.
    if (bytes != *edited && !write_whole(list_path, bytes)) {
      say("Liste nicht schreibbar - " + printable(list_path));
      return nothing_renamed(Answer::no);
    }
    const RenameList list = read_rename_list(bytes);
    if (list.undo) {
      say("--edit gilt nicht für eine Rückgängig-Liste; sie läuft mit veltmora-cmd " +
          printable(list_path));
      return 1;
    }
    // Looked up anew each round: the editor may have renamed the directory.
    std::optional<ListTree> tree = open_list_tree(list_path);
    if (!tree) return nothing_renamed(Answer::no);
    RenamePlan plan = check_rename_plan(list, *tree);
    for (const ListProblem& warning : charset_warnings(list))
      say("Zeile " + std::to_string(warning.line) + ": " + warning.message);
    const std::vector<ListProblem> problems = all_problems(list, plan);
    if (!problems.empty()) {
      for (const ListProblem& problem : problems)
        say("Zeile " + std::to_string(problem.line) + ": " + problem.message);
      const Answer again = ask_yes_no(tty, "Liste erneut bearbeiten? (J/N)");
      if (again != Answer::yes) return nothing_renamed(again);
      // `bytes` no longer holds the old problem lines, so they do not pile up from round to round.
      // After any answer but yes this write is not reached, and the list stays without them.
      if (!write_whole(list_path, with_problem_lines(bytes, problems))) {
        say("Liste nicht schreibbar - " + printable(list_path));
        return nothing_renamed(Answer::no);
      }
      continue;
    }
    if (plan.steps.empty()) {
      write_all(STDOUT_FILENO, names::in_locale_charset("Nichts umzubenennen\n"));
      return 0;
    }
    // The text is built while the plan and the tree still exist; both are let go before the
    // question.
    const std::string shown =
        names::in_locale_charset(plan_text(plan, plan_top(*tree), terminal_colours(STDOUT_FILENO)));
    if (::isatty(STDOUT_FILENO) == 1)
      show_paged(STDOUT_FILENO, shown);
    else
      write_all(STDOUT_FILENO, shown);
    // The run checks the list anew and locks its own directories, which this
    // check's would hold against it.
    plan = RenamePlan();
    tree.reset();
    const Answer go = ask_yes_no(tty, "Umbenennen? (J/N)");
    if (go != Answer::yes) return nothing_renamed(go);
    return run_list_file(list_path, ListOptions{});
  }
}

}  // namespace veltmora::cmd
