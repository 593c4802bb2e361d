#include "interpreter/commands/command_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/names/locale_charset.h"
#include "interpreter/commands/command_list.h"
#include "interpreter/commands/held_output.h"
#include "interpreter/commands/program_lookup.h"
#include "interpreter/commands/program_start.h"
#include "interpreter/shell/dos_path.h"
#include "interpreter/shell/error_text.h"
#include "interpreter/shell/output.h"
#include "interpreter/shell/printable.h"
#include "interpreter/shell/stop_request.h"

namespace veltmora::cmd {
namespace {

using clock_type = std::chrono::steady_clock;

constexpr auto kill_delay = std::chrono::seconds(2);
constexpr std::size_t lines_for_progress = 100;

void say_at(std::size_t line, const std::string& message) {
  say("Zeile " + std::to_string(line) + ": " + message);
}

std::string commands(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " Befehl" : " Befehle");
}

// The terminal's modes as the run found them, given back at its end: a
// program killed in the middle of a full-screen mode cannot do it itself.
class TerminalModes {
 public:
  TerminalModes() {
    for (const int fd : {STDIN_FILENO, STDERR_FILENO, STDOUT_FILENO}) {
      if (::tcgetattr(fd, &modes_) == 0) {
        fd_ = fd;
        break;
      }
    }
  }
  TerminalModes(const TerminalModes&) = delete;
  TerminalModes& operator=(const TerminalModes&) = delete;

  // Only from the foreground: a background process that sets modes is stopped.
  ~TerminalModes() {
    if (fd_ >= 0 && ::tcgetpgrp(fd_) == ::getpgrp()) ::tcsetattr(fd_, TCSANOW, &modes_);
  }

 private:
  int fd_ = -1;
  termios modes_{};
};

// How far a long run is, on standard error when that is a terminal, on one
// line that is taken away before anything else is written.
class Progress {
 public:
  explicit Progress(std::size_t total)
      : total_(total),
        terminal_(::isatty(STDERR_FILENO) == 1),
        active_(terminal_ && total >= lines_for_progress) {}

  void show(std::size_t done) {
    if (!active_) return;
    std::string line(1, '\r');
    line += std::to_string(done);
    line += " von ";
    line += std::to_string(total_);
    line += " Befehlen";
    if (line.size() < shown_) line.append(shown_ - line.size(), ' ');
    write_all(STDERR_FILENO, names::in_locale_charset(line));
    shown_ = line.size();
  }

  void clear() {
    if (shown_ == 0) return;
    std::string blank(shown_, ' ');
    blank.front() = '\r';
    blank += '\r';
    write_all(STDERR_FILENO, blank);
    shown_ = 0;
  }

  // The summary is for a person at a terminal, not for a file of errors.
  void summary(const std::string& text) {
    clear();
    if (terminal_) write_all(STDERR_FILENO, names::in_locale_charset(text + "\n"));
  }

 private:
  std::size_t total_;
  bool terminal_;
  bool active_;
  std::size_t shown_ = 0;
};

struct Job {
  std::size_t index = 0;  // of its line
  StartedProgram program;
  HeldOutput out;
  HeldOutput err;

  Job() = default;
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;
  ~Job() {
    for (const int fd : {program.pidfd, program.out, program.err})
      if (fd >= 0) ::close(fd);
  }
};

enum class PipeRead { got, nothing_yet, closed };

// Reads what is there; the pipe is closed at its end or on an error.
PipeRead read_held(int& fd, HeldOutput& held) {
  char buffer[1 << 16];
  const ssize_t got = ::read(fd, buffer, sizeof buffer);
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return PipeRead::nothing_yet;
  if (got > 0) {
    held.hold(std::string_view(buffer, static_cast<std::size_t>(got)));
    return PipeRead::got;
  }
  ::close(fd);
  fd = -1;
  return PipeRead::closed;
}

// The stop signals wait, blocked, for the one place where the run sleeps,
// so that none arrives unseen between a look at the flag and the sleep.
class StopSignalsHeld {
 public:
  StopSignalsHeld() {
    sigset_t stop;
    ::sigemptyset(&stop);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) ::sigaddset(&stop, signal_number);
    ::pthread_sigmask(SIG_BLOCK, &stop, &open_);
  }
  ~StopSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &open_, nullptr); }
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

  const sigset_t& open() const { return open_; }
  // A stop signal sent but not yet taken.
  static bool pending() {
    sigset_t waiting;
    ::sigpending(&waiting);
    return ::sigismember(&waiting, SIGINT) == 1 || ::sigismember(&waiting, SIGTERM) == 1 ||
           ::sigismember(&waiting, SIGHUP) == 1;
  }

 private:
  sigset_t open_;
};

class Runner {
 public:
  Runner(const CommandList& list, const std::vector<const std::string*>& programs, int directory,
         const ListOptions& options)
      : list_(list),
        programs_(programs),
        directory_(directory),
        options_(options),
        jobs_(std::max(options.jobs, 1U)),
        held_(options.jobs > 1),
        progress_(list.lines.size()) {}

  int run() {
    // A signal may have come while the list was checked.
    if (stop_requested() != 0) stopping_ = true;
    std::size_t next = 0;
    for (;;) {
      while (!stopping_ && !halted_ && running_.size() < jobs_ && next < list_.lines.size() &&
             !StopSignalsHeld::pending())
        start(next++);
      if (running_.empty() && (stopping_ || halted_ || next == list_.lines.size())) break;
      // Also takes a stop signal that came while nothing ran.
      wait_for_events();
    }
    return finish(next);
  }

 private:
  const char* word(std::size_t line, std::size_t at) const {
    return list_.word(list_.lines[line].first + at);
  }

  void tell(std::size_t line, const std::string& message) {
    progress_.clear();
    say_at(list_.lines[line].line, message);
  }

  void failed(std::size_t line) {
    failed_lines_.push_back(list_.lines[line].line);
    if (!options_.keep_going) halted_ = true;
  }

  void start(std::size_t line) {
    const ProgramLine& program_line = list_.lines[line];
    ProgramStart start{programs_[line], {}, directory_, held_, &signals_.open()};
    start.argv.reserve(program_line.count + 1);
    // A program found by a DOS path gets the Linux path as its name.
    const char* name = word(line, 0);
    start.argv.push_back(const_cast<char*>(is_dos_path(name) ? programs_[line]->c_str() : name));
    for (std::size_t at = 1; at < program_line.count; ++at)
      start.argv.push_back(const_cast<char*>(word(line, at)));
    start.argv.push_back(nullptr);
    if (!held_) progress_.clear();
    auto started = start_program(start);
    ++started_;
    if (const int* error = std::get_if<int>(&started)) {
      tell(line, printable(word(line, 0)) + " nicht gestartet - " + error_text(*error));
      failed(line);
      return;
    }
    auto& job = running_.emplace_back(std::make_unique<Job>());
    job->index = line;
    job->program = std::get<StartedProgram>(started);
  }

  void wait_for_events() {
    std::vector<pollfd> fds;
    fds.reserve(running_.size() * 3);
    for (const auto& job : running_) {
      fds.push_back({job->program.pidfd, POLLIN, 0});
      fds.push_back({job->program.out, POLLIN, 0});  // poll passes over -1
      fds.push_back({job->program.err, POLLIN, 0});
    }
    timespec wait{};
    timespec* timeout = nullptr;
    if (stopping_ && !killed_) {
      const auto left = std::max(kill_at_ - clock_type::now(), clock_type::duration::zero());
      const auto whole = std::chrono::duration_cast<std::chrono::seconds>(left);
      wait.tv_sec = whole.count();
      wait.tv_nsec = std::chrono::duration_cast<std::chrono::nanoseconds>(left - whole).count();
      timeout = &wait;
    }
    const int ready = ::ppoll(fds.data(), fds.size(), timeout, &signals_.open());
    // A ppoll that returns events puts the mask back before a signal that
    // came meanwhile is taken: Ctrl+C reaches the runner and its programs
    // together, so a program ended by it must not be judged before the stop.
    if ((stop_requested() != 0 || StopSignalsHeld::pending()) && !stopping_) begin_stop();
    if (stopping_ && !killed_ && clock_type::now() >= kill_at_) {
      for (const auto& job : running_) signal_program(job->program, SIGKILL);
      killed_ = true;
    }
    if (ready <= 0) return;
    std::size_t slot = 0;
    for (auto job = running_.begin(); job != running_.end(); slot += 3) {
      Job& current = **job;
      if (fds[slot + 1].revents != 0) read_held(current.program.out, current.out);
      if (fds[slot + 2].revents != 0) read_held(current.program.err, current.err);
      if (fds[slot].revents != 0) {
        end_job(current);
        job = running_.erase(job);
      } else {
        ++job;
      }
    }
  }

  void begin_stop() {
    stopping_ = true;
    kill_at_ = clock_type::now() + kill_delay;
    for (const auto& job : running_) signal_program(job->program, SIGTERM);
  }

  void end_job(Job& job) {
    int status = 0;
    while (::waitpid(job.program.pid, &status, 0) < 0 && errno == EINTR) {
    }
    // What it wrote before it ended is in the pipes now; what a program it
    // left behind writes later is not waited for.
    while (job.program.out >= 0 && read_held(job.program.out, job.out) == PipeRead::got) {
    }
    while (job.program.err >= 0 && read_held(job.program.err, job.err) == PipeRead::got) {
    }
    progress_.clear();
    job.out.write_to(STDOUT_FILENO);
    job.err.write_to(STDERR_FILENO);
    ++ended_;
    const std::string program = printable(word(job.index, 0));
    if (job.out.lost() || job.err.lost()) {
      tell(job.index, "Ausgabe von " + program + " verloren - keine Zwischendatei im TMPDIR");
      failed(job.index);
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      tell(job.index, program + " endete " + how_it_ended(status));
      failed(job.index);
    }
    progress_.show(ended_);
  }

  int finish(std::size_t next) {
    progress_.clear();
    const std::size_t failures = failed_lines_.size();
    std::string summary = commands(started_) + " ausgeführt";
    if (failures != 0) summary += ", " + std::to_string(failures) + " fehlgeschlagen";
    if (stopping_) {
      progress_.summary(summary);
      say("Unterbrochen");
      return command_exit::interrupted;
    }
    if (failures != 0 && options_.keep_going) {
      std::string named = failures == 1 ? "Fehlgeschlagen: Zeile " : "Fehlgeschlagen: Zeilen ";
      for (std::size_t i = 0; i < failures; ++i)
        named += (i == 0 ? "" : ", ") + std::to_string(failed_lines_[i]);
      say(named);
    } else if (failures != 0 && next < list_.lines.size()) {
      say("Angehalten, " + std::to_string(list_.lines.size() - next) + " Zeilen nicht ausgeführt");
    }
    progress_.summary(summary);
    return failures == 0 ? command_exit::done : command_exit::failed;
  }

  const CommandList& list_;
  const std::vector<const std::string*>& programs_;
  int directory_;
  ListOptions options_;
  std::size_t jobs_;
  bool held_;
  StopSignalsHeld signals_;
  Progress progress_;
  std::list<std::unique_ptr<Job>> running_;
  std::vector<std::size_t> failed_lines_;
  std::size_t started_ = 0;
  std::size_t ended_ = 0;
  bool stopping_ = false;
  bool halted_ = false;
  bool killed_ = false;
  clock_type::time_point kill_at_;
};

void append_quoted(std::string& text, std::string_view word) {
  text += '"';
  text += printable(word);
  text += '"';
}

void show_plan(const CommandList& list, const std::vector<const std::string*>& programs) {
  std::string text;
  for (std::size_t i = 0; i < list.lines.size(); ++i) {
    const ProgramLine& line = list.lines[i];
    append_quoted(text, *programs[i]);
    for (std::size_t at = 1; at < line.count; ++at) {
      text += ' ';
      append_quoted(text, list.word(line.first + at));
    }
    text += '\n';
    // A long plan goes out in pieces rather than held whole.
    if (text.size() >= std::size_t{1} << 16) {
      write_all(STDOUT_FILENO, names::in_locale_charset(text));
      text.clear();
    }
  }
  text += commands(list.lines.size()) +
          (list.lines.size() == 1 ? " würde ausgeführt\n" : " würden ausgeführt\n");
  write_all(STDOUT_FILENO, names::in_locale_charset(text));
}

}  // namespace

int run_command_list(std::string_view bytes, const std::string& list_path,
                     const std::string& directory, const ListOptions& options) {
  catch_stop_signals();
  // Programs are waited for by their numbers, which an inherited
  // SIG_IGN for SIGCHLD would take away.
  ::signal(SIGCHLD, SIG_DFL);
  CommandList list = read_command_list(bytes);
  const char* path_variable = std::getenv("PATH");
  ProgramLookup lookup(directory, path_variable != nullptr ? path_variable : "/bin:/usr/bin");
  std::vector<const std::string*> programs;
  programs.reserve(list.lines.size());
  for (const ProgramLine& line : list.lines) {
    const auto& found = lookup.find(list.word(line.first));
    if (const auto* missing = std::get_if<ProgramNotFound>(&found)) {
      list.problems.push_back({line.line, missing->message});
      programs.push_back(nullptr);
    } else {
      programs.push_back(&std::get<std::string>(found));
    }
  }
  if (!list.problems.empty()) {
    std::stable_sort(list.problems.begin(), list.problems.end(),
                     [](const ListProblem& a, const ListProblem& b) { return a.line < b.line; });
    for (const ListProblem& problem : list.problems) say_at(problem.line, problem.message);
    say("Nichts ausgeführt");
    return command_exit::refused;
  }
  if (options.dry_run) {
    show_plan(list, programs);
    return command_exit::done;
  }
  const int directory_fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory_fd < 0) {
    say("Verzeichnis der Liste nicht lesbar - " + printable(list_path));
    return command_exit::refused;
  }
  const TerminalModes terminal;
  const int status = Runner(list, programs, directory_fd, options).run();
  ::close(directory_fd);
  return status;
}

}  // namespace veltmora::cmd
