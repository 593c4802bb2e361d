#include "list_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <unordered_map>

#include "command_list.h"
#include "command_run.h"
#include "dos_path.h"
#include "output.h"
#include "platform/locale_charset.h"
#include "printable.h"
#include "rename_plan.h"
#include "rename_step.h"
#include "stop_request.h"
#include "undo_list.h"

namespace veltmora::cmd {
namespace {

void say_at(std::size_t line, const std::string& message) {
  say("Zeile " + std::to_string(line) + ": " + message);
}

void show(const std::string& text) { write_all(STDOUT_FILENO, platform::in_locale_charset(text)); }

std::string files(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " Datei" : " Dateien");
}

std::string error_text(int error) {
  switch (error) {
    case EACCES:
    case EPERM: return "Zugriff verweigert";
    case EROFS: return "Schreibgeschützter Datenträger";
    case ENOSPC: return "Datenträger voll";
    case EBUSY: return "In Gebrauch";
    case ENOENT: return "Datei nicht gefunden";
    case EISDIR: return "Ist ein Verzeichnis";
    default: return std::strerror(error);
  }
}

std::string why(const StepResult& result) {
  switch (result.outcome) {
    case StepOutcome::done: return {};
    case StepOutcome::not_there: return "Datei verschwunden";
    case StepOutcome::other_file: return "Nicht mehr dieselbe Datei";
    case StepOutcome::target_taken: return "Neuer Name inzwischen vorhanden, nichts überschrieben";
    case StepOutcome::failed: return error_text(result.error);
  }
  return {};
}

// Names as the user knows them: bare in the current directory, a DOS path elsewhere.
std::string shown_name(const std::string& directory, const std::string& cwd,
                       std::string_view name) {
  if (directory == cwd) return printable(name);
  std::string path = dos_display_path(directory);
  if (!path.ends_with('\\')) path += '\\';
  return printable(path + std::string(name));
}

void report_refusal(std::vector<ListProblem> problems) {
  std::stable_sort(problems.begin(), problems.end(),
                   [](const ListProblem& a, const ListProblem& b) { return a.line < b.line; });
  for (const ListProblem& problem : problems) say_at(problem.line, problem.message);
  say("Nichts umbenannt");
}

// On a terminal a long run shows how far it is on one line that it rewrites.
class Progress {
 public:
  explicit Progress(std::size_t total)
      : total_(total), active_(total >= 1000 && ::isatty(STDOUT_FILENO) == 1) {}

  void step(std::size_t done) {
    if (!active_ || done % 997 != 0) return;
    line_.assign(1, '\r');
    line_ += std::to_string(done);
    line_ += " von ";
    line_ += std::to_string(total_);
    line_ += " Schritten";
    show(line_);
  }

  // The closing line takes the place of the progress line.
  void finish(const std::string& text) {
    std::string line;
    if (active_ && !line_.empty()) line.assign(1, '\r');
    line += text;
    if (line.size() < line_.size()) line.append(line_.size() - line.size(), ' ');
    show(line + "\n");
  }

 private:
  std::size_t total_;
  bool active_;
  std::string line_;
};

}  // namespace

int carry_out_plan(const RenamePlan& plan, const std::string& cwd, const ListRunOptions& options) {
  if (options.dry_run) {
    std::string text;
    for (const PlanStep& step : plan.steps) {
      const std::string& directory = plan.directories[step.directory].path;
      text += shown_name(directory, cwd, step.from);
      text += " -> ";
      text += printable(step.to);
      if (step.to_temporary) text += " (Zwischenname)";
      text += '\n';
    }
    text += files(plan.files) + (plan.files == 1 ? " würde umbenannt\n" : " würden umbenannt\n");
    show(text);
    return list_exit::done;
  }

  std::string undo_name;
  if (!options.list_path.empty()) {
    const UndoListWritten undo =
        write_undo_list(undo_list_names(options.list_path), undo_list_text(plan));
    if (undo.path.empty()) {
      say(undo.problem);
      say("Nichts umbenannt");
      return list_exit::refused;
    }
    undo_name = undo.path;
    show("Rückgängig-Liste: " + printable(undo_name) + "\n");
  }
  const std::string undo_hint =
      undo_name.empty() ? "" : ", rückgängig mit veltmora-cmd " + printable(undo_name);

  Progress progress(plan.steps.size());
  std::size_t steps_done = 0;
  std::size_t files_done = 0;
  for (const PlanStep& step : plan.steps) {
    if (stop_requested() != 0) {
      progress.finish(files(files_done) + " umbenannt");
      say("Abgebrochen" + undo_hint);
      return list_exit::interrupted;
    }
    const PlanDirectory& directory = plan.directories[step.directory];
    const StepResult result =
        rename_step(directory.fd, std::string(step.from), std::string(step.to), step.identity);
    if (result.outcome != StepOutcome::done) {
      progress.finish(files(files_done) + " umbenannt");
      say_at(step.line, why(result) + " - " + shown_name(directory.path, cwd, step.from) + " -> " +
                            printable(step.to));
      say("Angehalten" + undo_hint);
      return steps_done == 0 ? list_exit::refused : list_exit::stopped;
    }
    ++steps_done;
    if (!step.to_temporary) ++files_done;
    progress.step(steps_done);
  }
  progress.finish(files(files_done) + " umbenannt");
  return list_exit::done;
}

namespace {

// An undo list names each file by a full DOS path as the run left it; its
// directories are looked up again after a step that renamed one.
class UndoPlaces {
 public:
  ~UndoPlaces() { forget(); }

  struct Place {
    int fd = -1;
    std::string path;
  };

  const Place* find(std::string_view parent_text, const DosPath& path) {
    const auto [slot, inserted] = places_.try_emplace(std::string(parent_text));
    if (inserted) {
      const auto directory = resolve_directory("/", path.parts, path.parts.size() - 1);
      if (directory) {
        slot->second.path = *directory;
        slot->second.fd = ::open(directory->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      }
    }
    return slot->second.fd < 0 ? nullptr : &slot->second;
  }

  void forget() {
    for (const auto& [text, place] : places_)
      if (place.fd >= 0) ::close(place.fd);
    places_.clear();
  }

 private:
  std::unordered_map<std::string, Place> places_;
};

int run_undo(const RenameList& list, const ListRunOptions& options) {
  std::vector<ListProblem> problems;
  for (const ListRename& rename : list.renames) {
    const auto path = split_dos_path(rename.source);
    if (!path || !path->absolute || path->parts.empty() || path->ends_in_separator)
      problems.push_back({rename.line, "Kein voller Pfad - " + printable(rename.source)});
  }
  if (!problems.empty()) {
    report_refusal(std::move(problems));
    return list_exit::refused;
  }
  if (options.dry_run) {
    std::string text;
    for (const ListRename& rename : list.renames)
      text += printable(rename.source) + " -> " + printable(rename.target) + '\n';
    text += "Jeder Schritt nur, soweit der Lauf ihn getan hat\n";
    show(text);
    return list_exit::done;
  }

  UndoPlaces places;
  Progress progress(list.renames.size());
  std::size_t steps_done = 0;
  std::size_t seen = 0;
  for (const ListRename& rename : list.renames) {
    if (stop_requested() != 0) {
      progress.finish(std::to_string(steps_done) + " Schritte zurückgenommen");
      say("Abgebrochen");
      return list_exit::interrupted;
    }
    progress.step(++seen);
    const auto path = split_dos_path(rename.source);
    const std::size_t slash = rename.source.find_last_of('\\');
    const UndoPlaces::Place* place =
        places.find(std::string_view(rename.source).substr(0, slash), *path);
    if (place == nullptr) continue;  // its directory is not there: this step was never done
    const StepResult result =
        rename_step(place->fd, path->parts.back(), std::string(rename.target), rename.identity);
    if (result.outcome == StepOutcome::not_there || result.outcome == StepOutcome::other_file)
      continue;  // the run never got this far
    if (result.outcome != StepOutcome::done) {
      progress.finish(std::to_string(steps_done) + " Schritte zurückgenommen");
      say_at(rename.line,
             why(result) + " - " + printable(rename.source) + " -> " + printable(rename.target));
      say("Angehalten");
      return steps_done == 0 ? list_exit::refused : list_exit::stopped;
    }
    ++steps_done;
    if (result.directory) places.forget();
  }
  progress.finish(std::to_string(steps_done) + " Schritte zurückgenommen");
  return list_exit::done;
}

}  // namespace

int run_rename_list(const RenameList& list, const std::string& cwd, const ListRunOptions& options,
                    DirectoryReadAhead* ahead) {
  catch_stop_signals();
  if (list.undo) {
    if (!list.problems.empty()) {
      report_refusal(list.problems);
      return list_exit::refused;
    }
    return run_undo(list, options);
  }
  RenamePlan plan;
  try {
    plan = check_rename_plan(list, cwd, ahead);
  } catch (const std::bad_alloc&) {
    say("Speicherkapazität reicht nicht aus");
    say("Nichts umbenannt");
    return list_exit::refused;
  }
  if (!list.problems.empty() || !plan.problems.empty()) {
    std::vector<ListProblem> problems = list.problems;
    problems.insert(problems.end(), plan.problems.begin(), plan.problems.end());
    report_refusal(std::move(problems));
    return list_exit::refused;
  }
  if (stop_requested() != 0) {
    say("Abgebrochen");
    return list_exit::interrupted;
  }
  if (plan.steps.empty()) {
    show("Nichts umzubenennen\n");
    return list_exit::done;
  }
  return carry_out_plan(plan, cwd, options);
}

int run_list_file(const std::string& path, const std::string& cwd, const ListOptions& options) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  int error = errno;
  std::string bytes;
  bool read_ok = fd >= 0;
  if (read_ok) {
    // Room for the whole file at once, so that a long list is not copied
    // while it grows.
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
      bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        error = errno;
        read_ok = got == 0;
        break;
      }
      bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
  }
  if (!read_ok) {
    say("Liste nicht lesbar - " + printable(path) + ": " + error_text(error));
    return list_exit::refused;
  }
  if (is_command_list(bytes)) return run_command_list(bytes, path, cwd, options);
  if (options.for_commands()) {
    say("--keep-going und --jobs gelten nur für Befehlslisten");
    return list_exit::refused;
  }
  DirectoryReadAhead ahead;
  RenameList list;
  try {
    list = read_rename_list(
        bytes, [&](std::string_view source, std::size_t most) { ahead.start(source, cwd, most); });
  } catch (const std::bad_alloc&) {
    // Short of memory while the directory was read beside: without it, as
    // though nothing had been read ahead.
    if (!ahead.started()) throw;
    ahead.drop();
    list = read_rename_list(bytes);
  }
  // The list keeps its names in a block of its own; the file's text goes
  // before the check fills memory.
  std::string().swap(bytes);
  return run_rename_list(list, cwd, {options.dry_run, path}, &ahead);
}

}  // namespace veltmora::cmd
