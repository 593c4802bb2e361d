#include "platform/host/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/host/terminal_capabilities.h"

namespace platform::host {

namespace {

int tty = -1;
// Standard output is the terminal: the run may take it when in the foreground.
bool wanted = false;
std::atomic<bool> in_use{false};
std::atomic<bool> redraw_requested{false};
termios found_modes{};
// Taken by each write to the terminal, so that a stop never cuts a sequence.
std::mutex output_mutex;
std::string pending;
int known_rows = 25;

// What gives the terminal back, ready before any signal can need it: two
// copies, so that a signal handler always reads a whole one.
struct RestoreBytes {
  char bytes[256];
  size_t count = 0;
};
RestoreBytes restore_bytes[2];
std::atomic<int> restore_copy{0};
TerminalPosition remembered;

void write_all(const char* bytes, size_t count) {
  while (count > 0) {
    ssize_t n = ::write(tty, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    count -= static_cast<size_t>(n);
  }
}

void prepare_restore_bytes() {
  std::string sequence = scroll_region(0, known_rows - 1) + attributes_reset() +
                         cursor_to(remembered.row, remembered.column) + cursor_shown(true);
  int next = 1 - restore_copy.load();
  RestoreBytes& copy = restore_bytes[next];
  copy.count = std::min(sequence.size(), sizeof copy.bytes);
  std::memcpy(copy.bytes, sequence.data(), copy.count);
  restore_copy.store(next);
}

// Only calls that a signal handler may make.
// From the background nothing is written: the terminal is another job's.
void give_back_now() {
  if (!in_use.exchange(false) || tcgetpgrp(tty) != getpgrp()) return;
  const RestoreBytes& copy = restore_bytes[restore_copy.load()];
  write_all(copy.bytes, copy.count);
  tcsetattr(tty, TCSANOW, &found_modes);
}

void give_back_and_reraise(int signal_number) {
  give_back_now();
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

// Every signal whose default ends the process, but the break requests
// (SIGINT, SIGTERM, SIGHUP), which end the run in order, and the ones that
// are ignored (SIGPIPE and SIGXFSZ, or any the run was started with ignored).
void give_back_on_fatal_signals() {
  struct sigaction action {};
  action.sa_handler = give_back_and_reraise;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  auto take = [&](int s) {
    struct sigaction before {};
    if (sigaction(s, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) return;
    sigaction(s, &action, nullptr);
  };
  for (int s : {SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2,
                SIGALRM, SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS})
    take(s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) take(s);
  std::atexit([] { give_back_now(); });
}

void set_raw_mode() {
  termios raw = found_modes;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(tty, TCSANOW, &raw);
}

}  // namespace

bool attach_terminal() {
  tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return false;
  if (tcgetattr(tty, &found_modes) != 0) {
    ::close(tty);
    tty = -1;
    return false;
  }
  // A pipe or a file on standard output (less, tee, a log) leaves the
  // terminal to whoever reads it: it is never drawn on, so neither its
  // capabilities nor what gives it back are needed.
  wanted = is_controlling_terminal(STDOUT_FILENO);
  known_rows = terminal_size().rows;
  if (!wanted) return true;
  load_terminal_capabilities(tty);
  prepare_restore_bytes();
  in_use.store(in_foreground());
  give_back_on_fatal_signals();
  return true;
}

bool terminal_is_output() { return wanted; }

// /dev/tty has a device number of its own, so the session tells instead.
bool is_controlling_terminal(int fd) {
  if (tty < 0 || !isatty(fd)) return false;
  pid_t session = tcgetsid(fd);
  return session != -1 && session == getsid(0);
}

TerminalSize terminal_size() {
  winsize size{};
  if (tty < 0 || ioctl(tty, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
    return TerminalSize{};
  return TerminalSize{size.ws_row, size.ws_col};
}

std::optional<TerminalPosition> query_cursor_position() {
  // In the background the answer would go to the foreground's reader.
  std::string request = cursor_report_request();
  if (!terminal_in_use() || !in_foreground() || request.empty()) return std::nullopt;
  flush_terminal();
  termios current{};
  tcgetattr(tty, &current);
  termios quiet = current;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  quiet.c_cc[VMIN] = 0;
  quiet.c_cc[VTIME] = 0;
  tcsetattr(tty, TCSANOW, &quiet);
  write_all(request.data(), request.size());

  // The answer is ESC [ row ; column R; anything else before it is dropped.
  std::string answer;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  while (answer.empty() || answer.back() != 'R') {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{tty, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char c;
    if (::read(tty, &c, 1) != 1) break;
    if (c == '\x1b') answer.clear();
    answer += c;
  }
  tcsetattr(tty, TCSANOW, &current);

  int row = 0, column = 0;
  if (std::sscanf(answer.c_str(), "\x1b[%d;%dR", &row, &column) != 2 || row < 1 || column < 1)
    return std::nullopt;
  return TerminalPosition{row - 1, column - 1};
}

int terminal_descriptor() { return tty; }

bool in_foreground() { return tty >= 0 && tcgetpgrp(tty) == getpgrp(); }

bool terminal_in_use() { return in_use.load(); }

void enter_raw_mode() {
  std::lock_guard<std::mutex> lock(output_mutex);
  if (terminal_in_use() && in_foreground()) set_raw_mode();
}

void leave_raw_mode() {
  std::lock_guard<std::mutex> lock(output_mutex);
  if (terminal_in_use() && in_foreground()) tcsetattr(tty, TCSANOW, &found_modes);
}

int suspend_character() {
  if (tty < 0 || !(found_modes.c_lflag & ISIG)) return -1;
  cc_t key = found_modes.c_cc[VSUSP];
  return key == _POSIX_VDISABLE ? -1 : key;
}

void terminal_write(std::string_view bytes) {
  if (terminal_in_use()) pending.append(bytes);
}

void flush_terminal() {
  std::lock_guard<std::mutex> lock(output_mutex);
  if (terminal_in_use() && !pending.empty()) write_all(pending.data(), pending.size());
  pending.clear();
}

void remember_cursor(TerminalPosition position) {
  TerminalSize size = terminal_size();
  if (position.row == remembered.row && position.column == remembered.column &&
      size.rows == known_rows)
    return;
  std::lock_guard<std::mutex> lock(output_mutex);
  remembered = position;
  known_rows = size.rows;
  prepare_restore_bytes();
}

void restore_terminal() {
  flush_terminal();
  std::lock_guard<std::mutex> lock(output_mutex);
  give_back_now();
}

void give_terminal_back() {
  std::lock_guard<std::mutex> lock(output_mutex);
  give_back_now();
}

void take_terminal_again() {
  std::lock_guard<std::mutex> lock(output_mutex);
  if (!wanted || !in_foreground()) return;
  // The shell may have changed the modes while the run was stopped. A stop
  // that gave nothing back (SIGSTOP) finds them changed too: the shell puts
  // its own back when a job stops.
  if (!terminal_in_use()) tcgetattr(tty, &found_modes);
  set_raw_mode();
  in_use.store(true);
  redraw_requested.store(true);
}

bool take_redraw_request() { return redraw_requested.exchange(false); }

void request_redraw() { redraw_requested.store(true); }

}  // namespace platform::host
