/*
 * Starts one program with posix_spawn and returns its pid, a pidfd and, for held output, the read
 * ends of two pipes. Each failing path closes what was opened, so an errno result leaves the
 * caller nothing to release. On success the descriptors and the duty to wait for the child pass to
 * the caller.
 */
#include "interpreter/commands/program_start.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace veltmora::cmd {
namespace {

// The read end must not block this process; the write end stays blocking,
// as the program expects of its output.
bool make_pipe(int ends[2]) {
  // Programs started later must not inherit these ends: a stray write end would delay end of file.
  // dup2 clears the flag on the child's own copies.
  if (::pipe2(ends, O_CLOEXEC) != 0) return false;
  ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
  return true;
}

void close_all(std::initializer_list<int> fds) {
  for (const int fd : fds)
    if (fd >= 0) ::close(fd);
}

}  // namespace

std::variant<StartedProgram, int> start_program(const ProgramStart& start) {
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  if (start.held && (!make_pipe(out) || !make_pipe(err))) {
    // Saved first, since close may overwrite errno.
    const int error = errno;
    close_all({out[0], out[1], err[0], err[1]});
    return error;
  }
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawnattr_init(&attributes);
  ::posix_spawn_file_actions_addfchdir_np(&actions, start.directory);
  if (start.held) {
    ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  }
  sigset_t defaults;
  ::sigemptyset(&defaults);
  for (const int signal_number : {SIGPIPE, SIGXFSZ, SIGINT, SIGTERM, SIGHUP, SIGCHLD})
    ::sigaddset(&defaults, signal_number);
  ::posix_spawnattr_setsigdefault(&attributes, &defaults);
  ::posix_spawnattr_setsigmask(&attributes, start.mask);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  pid_t pid = -1;
  const int error =
      ::posix_spawn(&pid, start.path->c_str(), &actions, &attributes, start.argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::posix_spawnattr_destroy(&attributes);
  // While this process kept a write end, its reader would never see end of file. Without held
  // output these are -1 and skipped.
  close_all({out[1], err[1]});
  if (error != 0) {
    close_all({out[0], err[0]});
    return error;
  }
  // The system call itself: this C library's header lacks C++ linkage.
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0) {
    const int open_error = errno;
    ::kill(pid, SIGKILL);
    // The killed child is reaped here, as the caller never learns its pid.
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    close_all({out[0], err[0]});
    return open_error;
  }
  return StartedProgram{pid, pidfd, out[0], err[0]};
}

void signal_program(const StartedProgram& program, int signal_number) {
  ::syscall(SYS_pidfd_send_signal, program.pidfd, signal_number, nullptr, 0);
}

std::string how_it_ended(int status) {
  // The exit status has meaning only after a normal exit, so death by signal is tested first.
  if (WIFSIGNALED(status)) return "durch Signal " + std::to_string(WTERMSIG(status));
  return "mit Status " + std::to_string(WEXITSTATUS(status));
}

}  // namespace veltmora::cmd
