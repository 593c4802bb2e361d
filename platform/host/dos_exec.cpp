// DOS 4Bh on the host: the program runs as a Linux child process, with the
// terminal handed to it until it ends.
#include "platform/api/dos_exec.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "platform/host/handle_table.h"
#include "platform/host/held_output.h"
#include "platform/host/keyboard_reader.h"
#include "platform/host/screen_view.h"
#include "platform/host/terminal.h"
#include "platform/pc/program_prefix.h"
#include "platform/pc/real_mode_memory.h"
#include "platform/pc/video_bios.h"
#include "platform/posix_files/linux_files.h"

namespace platform {

namespace {

// The DOS path limit is far below this; it only bounds a string with no NUL.
constexpr size_t path_limit = 4096;

struct ErrnoRow {
  int error_number;
  uint16_t dos_error;
};

// How a failed load reads in DOS's terms.
constexpr ErrnoRow exec_errors[] = {
    {ENOENT, dos_error::file_not_found},    {ENOTDIR, dos_error::path_not_found},
    {ELOOP, dos_error::path_not_found},     {ENAMETOOLONG, dos_error::path_not_found},
    {EACCES, dos_error::access_denied},     {EPERM, dos_error::access_denied},
    {EISDIR, dos_error::access_denied},     {ETXTBSY, dos_error::access_denied},
    {ENOEXEC, dos_error::bad_format},       {ELIBBAD, dos_error::bad_format},
    {ENOMEM, dos_error::not_enough_memory}, {E2BIG, dos_error::not_enough_memory},
    {EAGAIN, dos_error::not_enough_memory},
};

uint16_t dos_error_of(int error_number) {
  for (const ErrnoRow& row : exec_errors)
    if (row.error_number == error_number) return row.dos_error;
  return dos_error::access_denied;
}

// The command tail's text as the two arguments "/C" and the command: the
// first word, and what follows the blank behind it.
std::vector<std::string> arguments_of(const std::string& tail) {
  std::vector<std::string> arguments;
  if (tail.empty()) return arguments;
  size_t blank = tail.find(' ');
  arguments.push_back(tail.substr(0, blank));
  if (blank != std::string::npos) arguments.push_back(tail.substr(blank + 1));
  return arguments;
}

std::vector<char*> pointers_to(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Starts the program without copying the run's memory first. Every signal
// gets its default action in it, the ones the host ignores included
// (SIGPIPE, SIGXFSZ), and none stays blocked. A failed load comes back as
// the error number.
int start_program(pid_t* child, const char* path, char* const* argv, char* const* envp) {
  posix_spawnattr_t attributes;
  if (int failed = posix_spawnattr_init(&attributes)) return failed;
  // All ones rather than sigfillset, which leaves out the C library's own
  // signals; the library would hand those to the program ignored.
  sigset_t every;
  std::memset(&every, 0xFF, sizeof every);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &every);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  int failed = posix_spawn(child, path, nullptr, &attributes, argv, envp);
  posix_spawnattr_destroy(&attributes);
  return failed;
}

// While the child runs the terminal has its start modes, the key reader is
// paused and the terminal's interrupt and quit signals are the child's affair.
class TerminalHandedOver {
 public:
  TerminalHandedOver() {
    host::write_out_held_output();
    host::flush_terminal();
    host::suspend_keyboard();
  }
  ~TerminalHandedOver() { host::resume_keyboard(); }
  TerminalHandedOver(const TerminalHandedOver&) = delete;
  TerminalHandedOver& operator=(const TerminalHandedOver&) = delete;
};

// How the last program ended, for DOS 4Dh.
uint16_t return_code = 0;

// A program that ends at once gets this long after SIGTERM before SIGKILL.
constexpr auto grace = std::chrono::seconds(2);
// The wait looks at the run's termination signals at every timer tick.
constexpr int tick_ms = 55;

// The DOS end of a Linux wait status. A child ended by SIGINT was ended by
// the interrupt key, as a DOS program by Ctrl+C; one ended by any other
// signal ended abnormally, for which DOS has only the critical error's end.
uint16_t dos_return_code(int status, bool ended_for_the_run) {
  if (ended_for_the_run || (WIFSIGNALED(status) && WTERMSIG(status) == SIGINT))
    return termination_type::ctrl_c << 8;
  if (WIFSIGNALED(status)) return termination_type::critical_error << 8;
  return static_cast<uint16_t>(WEXITSTATUS(status) & 0xFF);
}

// Waits for the child's end. A termination signal to the run ends the wait:
// the child gets SIGTERM, and SIGKILL when it has not ended after a grace.
uint16_t wait_for(pid_t child) {
  int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
  bool ending = false;
  auto kill_at = std::chrono::steady_clock::time_point::max();
  int status = 0;
  for (;;) {
    pid_t ended = ::waitpid(child, &status, WNOHANG);
    if (ended == child || (ended < 0 && errno != EINTR)) break;
    if (!ending && host::termination_signal_received()) {
      ending = true;
      ::kill(child, SIGTERM);
      kill_at = std::chrono::steady_clock::now() + grace;
    }
    if (std::chrono::steady_clock::now() >= kill_at) ::kill(child, SIGKILL);
    // The child's end wakes the wait at once; without a pidfd the tick does.
    pollfd end{pidfd, POLLIN, 0};
    ::poll(&end, 1, tick_ms);
  }
  if (pidfd >= 0) ::close(pidfd);
  return dos_return_code(status, ending);
}

}  // namespace

DosAnswer dos_exec(FarPtr path, FarPtr parameters) {
  // The program and its files find on the disk every byte written so far.
  host::write_out_everything();
  ExecParameters block = read_exec_parameters(parameters);
  MappedPath program = map_dos_path(read_asciiz(path, path_limit), working_directory());
  if (program.error) return DosAnswer::failure(program.error);
  if (!program.exists) return DosAnswer::failure(dos_error::file_not_found);
  struct stat info {};
  if (stat(program.linux_path.c_str(), &info) != 0) return DosAnswer::failure(dos_error_of(errno));
  if (!S_ISREG(info.st_mode)) return DosAnswer::failure(dos_error::access_denied);

  uint16_t environment = block.environment_segment != 0
                             ? block.environment_segment
                             : read_word(FarPtr{psp_segment(), psp_environment_segment});
  std::vector<std::string> argument_strings{program.linux_path};
  for (std::string& a : arguments_of(command_tail_text(block.command_tail)))
    argument_strings.push_back(std::move(a));
  std::vector<std::string> environment_copy = environment_strings(environment);
  std::vector<char*> argv = pointers_to(argument_strings);
  std::vector<char*> envp = pointers_to(environment_copy);

  uint16_t error = 0;
  {
    TerminalHandedOver handed_over;
    pid_t child = 0;
    if (int failed = start_program(&child, argv[0], argv.data(), envp.data())) {
      error = dos_error_of(failed);
    } else {
      return_code = wait_for(child);
      host::take_cursor_from_terminal();
    }
  }
  host::press_break_for_signal();
  return error ? DosAnswer::failure(error) : DosAnswer::success(0);
}

DosAnswer dos_get_return_code() {
  uint16_t code = return_code;
  return_code = 0;
  return DosAnswer::success(code);
}

}  // namespace platform
