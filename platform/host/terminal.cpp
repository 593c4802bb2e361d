#include "platform/host/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform::host {

namespace {

int tty = -1;
termios saved_modes{};
std::string pending;

// Read by the crash handlers, so plain values set before any crash can happen.
volatile sig_atomic_t cursor_row = 0;
volatile sig_atomic_t cursor_column = 0;
volatile sig_atomic_t restored = 0;

void write_all(const char* bytes, size_t count) {
  while (count > 0) {
    ssize_t n = ::write(tty, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    count -= static_cast<size_t>(n);
  }
}

// Formats without the C library, so the crash handlers may use it.
char* put_number(char* out, int value) {
  char digits[12];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0 && n < 11);
  while (n > 0) *out++ = digits[--n];
  return out;
}

void restore_now() {
  if (tty < 0 || restored) return;
  restored = 1;
  char sequence[64];
  char* out = sequence;
  for (const char* s = "\x1b[r\x1b[0m\x1b["; *s;) *out++ = *s++;
  out = put_number(out, cursor_row + 1);
  *out++ = ';';
  out = put_number(out, cursor_column + 1);
  for (const char* s = "H\x1b[?25h"; *s;) *out++ = *s++;
  write_all(sequence, static_cast<size_t>(out - sequence));
  tcsetattr(tty, TCSANOW, &saved_modes);
}

void restore_and_reraise(int signal_number) {
  restore_now();
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

void install_crash_restore() {
  struct sigaction action {};
  action.sa_handler = restore_and_reraise;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  // SIGINT, SIGTERM and SIGHUP are the keyboard reader's: they end the run in order.
  for (int s : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGQUIT}) sigaction(s, &action, nullptr);
  std::atexit(restore_now);
}

}  // namespace

bool attach_terminal() {
  tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return false;
  if (tcgetattr(tty, &saved_modes) != 0) {
    ::close(tty);
    tty = -1;
    return false;
  }
  install_crash_restore();
  return true;
}

bool has_terminal() { return tty >= 0; }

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
  if (!in_foreground()) return std::nullopt;
  flush_terminal();
  termios current{};
  tcgetattr(tty, &current);
  termios quiet = current;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  quiet.c_cc[VMIN] = 0;
  quiet.c_cc[VTIME] = 0;
  tcsetattr(tty, TCSANOW, &quiet);
  write_all("\x1b[6n", 4);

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

void enter_raw_mode() {
  if (tty < 0) return;
  termios raw = saved_modes;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(tty, TCSANOW, &raw);
}

void leave_raw_mode() {
  if (tty >= 0) tcsetattr(tty, TCSANOW, &saved_modes);
}

void terminal_write(std::string_view bytes) {
  if (tty >= 0) pending.append(bytes);
}

void flush_terminal() {
  if (tty < 0 || pending.empty()) return;
  write_all(pending.data(), pending.size());
  pending.clear();
}

void remember_cursor(TerminalPosition position) {
  cursor_row = position.row;
  cursor_column = position.column;
}

void restore_terminal() {
  flush_terminal();
  restore_now();
}

}  // namespace platform::host
