#include "interpreter/edit/terminal_programs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <vector>

#include "interpreter/shell/output.h"

extern char** environ;

namespace veltmora::cmd {
namespace {

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// While the child has the terminal, its keys are its own: the interrupt and
// quit keys reach it, and this process waits on.
class KeysForTheChild {
 public:
  KeysForTheChild() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &interrupt_);
    ::sigaction(SIGQUIT, &ignore, &quit_);
  }
  ~KeysForTheChild() {
    ::sigaction(SIGINT, &interrupt_, nullptr);
    ::sigaction(SIGQUIT, &quit_, nullptr);
  }
  KeysForTheChild(const KeysForTheChild&) = delete;
  KeysForTheChild& operator=(const KeysForTheChild&) = delete;

 private:
  struct sigaction interrupt_ {};
  struct sigaction quit_ {};
};

// The child starts with the keys' default actions, and its standard input
// from `input` (the terminal, or the pipe that feeds a pager).
struct Started {
  pid_t pid = -1;
  int error = 0;
};

Started start(std::vector<std::string> arguments, int input, int output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  Started started;
  started.error = posix_spawnp(&started.pid, argv[0], &actions, &attributes, argv.data(), environ);
  if (started.error != 0) started.pid = -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return started;
}

int wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return 128;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A variable's command with the file after its own words, as a shell reads it.
std::vector<std::string> through_shell(const std::string& command, const std::string& argument) {
  return {"/bin/sh", "-c", command + " \"$@\"", command, argument};
}

}  // namespace

EditorEnd run_editor(const std::string& path, int tty) {
  // A name that starts with '-' must not be read as an option.
  const std::string file = path.starts_with('-') ? "./" + path : path;
  const KeysForTheChild keys;
  EditorEnd end;
  for (const char* name : {"VISUAL", "EDITOR"}) {
    end.command = variable(name);
    if (end.command.empty()) continue;
    const Started started = start(through_shell(end.command, file), tty, tty);
    if (started.pid < 0) return end;
    end.started = true;
    end.status = wait_for(started.pid);
    return end;
  }
  for (const char* command : {"editor", "vi"}) {
    end.command = command;
    const Started started = start({command, file}, tty, tty);
    if (started.pid < 0) continue;
    end.started = true;
    end.status = wait_for(started.pid);
    return end;
  }
  return end;
}

void show_paged(int tty, const std::string& text) {
  winsize size{};
  const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  if (::ioctl(tty, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || lines < size.ws_row) {
    write_all(tty, text);
    return;
  }
  int pipe_ends[2];
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) {
    write_all(tty, text);
    return;
  }
  // less passes the colours on, and ends by itself where the text fits.
  ::setenv("LESS", "FRX", 0);
  const std::string pager = variable("PAGER");
  const KeysForTheChild keys;
  const Started started = start(pager.empty() ? std::vector<std::string>{"less"}
                                              : std::vector<std::string>{"/bin/sh", "-c", pager},
                                pipe_ends[0], tty);
  ::close(pipe_ends[0]);
  if (started.pid < 0) {
    ::close(pipe_ends[1]);
    write_all(tty, text);
    return;
  }
  // A pager that quits early closes its end: the rest is not wanted.
  const auto pipe_before = std::signal(SIGPIPE, SIG_IGN);
  write_all(pipe_ends[1], text);
  ::close(pipe_ends[1]);
  wait_for(started.pid);
  std::signal(SIGPIPE, pipe_before);
}

}  // namespace veltmora::cmd
