#include "platform/host/keyboard_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/api/halt.h"
#include "platform/host/terminal.h"
#include "platform/pc/interrupt_flag.h"
#include "platform/pc/interrupt_vectors.h"
#include "platform/pc/keyboard_bios.h"
#include "platform/pc/keyboard_controller.h"

namespace platform::host {

namespace {

// Set by the signal handlers, read by the reader thread.
volatile sig_atomic_t termination_signal = 0;
volatile sig_atomic_t hangup = 0;
std::atomic<bool> break_waiting{false};
int wake_pipe[2] = {-1, -1};

// The terminal hung up or ended its input: no key will come from it.
std::atomic<bool> tty_gone{false};
// Job control: set by the signal handlers, carried out by the reader.
volatile sig_atomic_t stop_requested = 0;
volatile sig_atomic_t continued = 0;
// Another program has the terminal: a stop is its affair as much as ours.
volatile sig_atomic_t handed_over = 0;
// Between a stop and the terminal taken again: keys may still come.
std::atomic<bool> stopping{false};
FarPtr boot_keyboard_vector;

std::mutex state_mutex;
std::condition_variable state_changed;
bool suspend_requested = false;
bool suspended = false;
bool reader_running = false;
// Set once at start, read by the run's own thread only.
bool reader_started = false;
std::chrono::steady_clock::time_point next_break_press;

struct sigaction saved_quit {};

// One key of the US layout: its scan code and whether Shift types it.
struct KeyOfByte {
  uint8_t scan = 0;
  bool shift = false;
  bool ctrl = false;
};

constexpr const char* unshifted_rows[] = {
    "\x02"
    "1234567890-=",
    "\x10"
    "qwertyuiop[]",
    "\x1e"
    "asdfghjkl;'`",
    "\x2b"
    "\\zxcvbnm,./"};
constexpr const char* shifted_rows[] = {
    "\x02"
    "!@#$%^&*()_+",
    "\x10"
    "QWERTYUIOP{}",
    "\x1e"
    "ASDFGHJKL:\"~",
    "\x2b"
    "|ZXCVBNM<>?"};

KeyOfByte key_of_byte(uint8_t byte) {
  switch (byte) {
    case 0x1B: return {0x01};
    case 0x08:
    case 0x7F: return {0x0E};
    case 0x09: return {0x0F};
    case 0x0D: return {0x1C};
    case ' ': return {scan::space};
    default: break;
  }
  for (int shifted = 0; shifted < 2; ++shifted) {
    for (const char* row : shifted ? shifted_rows : unshifted_rows) {
      auto first = static_cast<uint8_t>(row[0]);
      for (int i = 1; row[i]; ++i)
        if (static_cast<uint8_t>(row[i]) == byte)
          return {static_cast<uint8_t>(first + i - 1), shifted != 0};
    }
  }
  if (byte >= 0x01 && byte <= 0x1A) {
    KeyOfByte letter = key_of_byte(static_cast<uint8_t>('a' + byte - 1));
    letter.ctrl = true;
    return letter;
  }
  return {};
}

void press_and_release(uint8_t scan_code, uint8_t character) {
  keyboard_event(scan_code, character);
  keyboard_event(static_cast<uint8_t>(scan_code | scan::release_bit));
}

// The combination with Ctrl held, as the PC's keyboard sends it.
void with_ctrl(uint8_t scan_code) {
  keyboard_event(scan::ctrl);
  press_and_release(scan_code, 0);
  keyboard_event(scan::ctrl | scan::release_bit);
}

void deliver_byte(uint8_t byte) {
  switch (byte) {
    case 0x03: with_ctrl(scan::scroll_lock); return;   // the interrupt key: Ctrl+Break
    case 0x13: with_ctrl(scan::num_lock); return;      // Ctrl+S: the Pause combination
    case 0x10: with_ctrl(scan::print_screen); return;  // Ctrl+P: Ctrl+PrtSc
    default: break;
  }
  KeyOfByte key = key_of_byte(byte);
  if (key.ctrl) keyboard_event(scan::ctrl);
  if (key.shift) keyboard_event(scan::left_shift);
  press_and_release(key.scan, byte);
  if (key.shift) keyboard_event(scan::left_shift | scan::release_bit);
  if (key.ctrl) keyboard_event(scan::ctrl | scan::release_bit);
}

// The system's handler would drop a Ctrl+Break; a signal's waits until the
// program's hook is in vector 09h to take it.
bool hook_in_force() {
  InterruptsOff off;
  return !(dos_get_vector(keyboard_interrupt) == boot_keyboard_vector);
}

void wake_reader() {
  char byte = 1;
  (void)!::write(wake_pipe[1], &byte, 1);
}

void on_signal(int signal_number) {
  int saved_errno = errno;
  if (signal_number == SIGHUP) hangup = 1;
  termination_signal = 1;
  break_waiting.store(true);
  wake_reader();
  errno = saved_errno;
}

// SIGTSTP's own action, with the handler put back once the run continues.
// Only calls that a signal handler may make.
void stop_as_by_default() {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &standard, &ours);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::raise(SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
}

// The reader gives the terminal back first; without the terminal, or while
// another program has it, the stop is the plain one.
void on_stop(int) {
  int saved_errno = errno;
  if (handed_over || !terminal_in_use()) {
    stop_as_by_default();
  } else {
    stop_requested = 1;
    wake_reader();
  }
  errno = saved_errno;
}

void on_continue(int) {
  int saved_errno = errno;
  continued = 1;
  wake_reader();
  errno = saved_errno;
}

void on_resize(int) { request_redraw(); }

void take_job_control_signals() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  action.sa_handler = on_stop;
  sigaction(SIGTSTP, &action, nullptr);
  action.sa_handler = on_continue;
  sigaction(SIGCONT, &action, nullptr);
  action.sa_handler = on_resize;
  sigaction(SIGWINCH, &action, nullptr);
}

// A stop gives the terminal back, in its modes, before the run stops; once
// it continues in the foreground the terminal is taken again and drawn anew.
void carry_out_job_control() {
  if (stop_requested) {
    stop_requested = 0;
    stopping.store(true);
    give_terminal_back();
    stop_as_by_default();
    continued = 1;
  }
  if (continued) {
    continued = 0;
    take_terminal_again();
  }
  stopping.store(false);
}

// The terminal's own suspend key, which raw mode reads as a byte, stops the
// job as the terminal would.
void deliver_bytes(const uint8_t* bytes, ssize_t count) {
  int suspend = suspend_character();
  for (ssize_t i = 0; i < count; ++i) {
    if (bytes[i] == suspend)
      ::kill(0, SIGTSTP);
    else
      deliver_byte(bytes[i]);
  }
}

void take_signal(int signal_number) {
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, nullptr);
}

void let_pass(int) {}

// While another program runs, the terminal's interrupt key is its affair:
// the kernel sends that SIGINT to the whole foreground. A SIGINT that a
// process sent to the run itself is kept, and ends the wait for the program.
void pass_or_keep_interrupt(int signal_number, siginfo_t* info, void*) {
  if (info->si_code != SI_KERNEL) on_signal(signal_number);
}

void pass_over_interrupt() {
  struct sigaction action {};
  action.sa_sigaction = pass_or_keep_interrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_SIGINFO;
  sigaction(SIGINT, &action, nullptr);
}

// Caught by a handler that does nothing rather than ignored: a program
// started now gets the signal's default action, as an ignored signal would
// stay ignored in it.
void pass_over_signal(int signal_number, struct sigaction* before) {
  struct sigaction action {};
  action.sa_handler = let_pass;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, before);
}

// Waits here while another program has the terminal.
void honour_suspension() {
  std::unique_lock<std::mutex> lock(state_mutex);
  if (!suspend_requested) return;
  suspended = true;
  state_changed.notify_all();
  state_changed.wait(lock, [] { return !suspend_requested; });
  suspended = false;
}

void keep_reading(int tty);

void read_keyboard() {
  pthread_setname_np(pthread_self(), keyboard_reader_thread_name);
  keep_reading(terminal_descriptor());
  std::lock_guard<std::mutex> lock(state_mutex);
  reader_running = false;
  state_changed.notify_all();
}

void keep_reading(int tty) {
  for (;;) {
    honour_suspension();
    // Only the foreground reads the terminal; the background would be stopped.
    bool reading = terminal_in_use() && !tty_gone.load();
    pollfd fds[2] = {{wake_pipe[0], POLLIN, 0}, {reading ? tty : -1, POLLIN, 0}};
    // A break waiting for the hook is tried again at every timer tick.
    int timeout = break_waiting.load() ? timer_tick_ms : -1;
    int ready = ::poll(fds, 2, timeout);
    if (ready < 0 && errno != EINTR) return;
    if (fds[0].revents & POLLIN) {
      char drained[64];
      (void)!::read(wake_pipe[0], drained, sizeof drained);
    }
    {
      std::lock_guard<std::mutex> lock(state_mutex);
      if (suspend_requested) continue;
    }
    carry_out_job_control();
    // Pressed again at every tick until the run ends: the first one may only
    // end a pause.
    if (break_waiting.load() && hook_in_force()) with_ctrl(scan::scroll_lock);
    // A stop may have sent the run to the background meanwhile.
    if (reading && terminal_in_use() && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      uint8_t bytes[64];
      ssize_t n = ::read(tty, bytes, sizeof bytes);
      if (n <= 0) {
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        tty_gone.store(true);
        continue;
      }
      deliver_bytes(bytes, n);
    }
  }
}

}  // namespace

bool start_keyboard_reader() {
  boot_keyboard_vector = dos_get_vector(keyboard_interrupt);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) take_signal(s);
  // No key can come from a terminal that is not the run's output (a pipe, a
  // log, no terminal at all): no thread reads it, and a stop, a continue or
  // a resize has nothing to give back or draw.
  if (!terminal_is_output()) return true;
  take_job_control_signals();
  if (::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  enter_raw_mode();
  reader_running = true;
  try {
    std::thread(read_keyboard).detach();
  } catch (const std::system_error&) {
    // No memory for the thread's stack (ulimit -v, ulimit -d).
    reader_running = false;
    leave_raw_mode();
    return false;
  }
  reader_started = true;
  return true;
}

void press_break_for_signal() {
  if (!break_waiting.load() || reader_started) return;
  const auto now = std::chrono::steady_clock::now();
  if (now < next_break_press || !hook_in_force()) return;
  next_break_press = now + std::chrono::milliseconds(timer_tick_ms);
  with_ctrl(scan::scroll_lock);
}

void suspend_keyboard() {
  {
    std::unique_lock<std::mutex> lock(state_mutex);
    suspend_requested = true;
    char byte = 0;
    if (reader_running) (void)!::write(wake_pipe[1], &byte, 1);
    state_changed.wait(lock, [] { return suspended || !reader_running; });
  }
  pass_over_signal(SIGQUIT, &saved_quit);
  pass_over_interrupt();
  handed_over = 1;
  leave_raw_mode();
}

void resume_keyboard() {
  // A stop meanwhile was the other program's: its lines are not drawn over.
  continued = 0;
  handed_over = 0;
  // Sent to the background meanwhile: the terminal is left alone until the
  // run continues in the foreground.
  if (in_foreground())
    enter_raw_mode();
  else
    give_terminal_back();
  take_signal(SIGINT);
  sigaction(SIGQUIT, &saved_quit, nullptr);
  {
    std::lock_guard<std::mutex> lock(state_mutex);
    suspend_requested = false;
  }
  state_changed.notify_all();
}

bool termination_signal_received() { return termination_signal != 0; }
bool keyboard_can_deliver() {
  return (terminal_in_use() || stopping.load()) && !tty_gone.load() && hangup == 0;
}

}  // namespace platform::host
