#include "tests/support/held_still.h"

#include <sys/ptrace.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/host/keyboard_reader.h"
#include "tests/support/poll_until.h"
#include "tests/support/process_state.h"

namespace test_support {

namespace {

// The state letter of /proc/PID/stat: after the name in parentheses.
char state_of(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
}

// Watches the program, without holding it, until it has read more than
// `from` bytes. Returns what went wrong, empty once it has.
std::string wait_past(pid_t pid, long long from) {
  bool ended = false;
  const bool past = poll_until(
      [&] {
        if (bytes_read_by(pid) > from) return true;
        ended = !is_running(pid);
        return ended;
      },
      std::chrono::seconds(60));
  if (ended) return "the program ended first";
  return past ? "" : "the program did not get going";
}

}  // namespace

HeldStill::HeldStill(pid_t pid) : pid_(pid) {
  if (::kill(pid_, SIGSTOP) != 0) return;
  // Stopping is asynchronous: wait until every thread stands still.
  char state = '?';
  poll_until(
      [&] {
        state = state_of(pid_);
        return state == 'T' || state == 't' || state == 'Z' || state == 'X' || state == '?';
      },
      std::chrono::seconds(60));
  stopped_ = state == 'T' || state == 't';
}

HeldStill::~HeldStill() { ::kill(pid_, SIGCONT); }

long long HeldStill::bytes_read() const { return bytes_read_by(pid_); }

MainThreadHeld::MainThreadHeld(pid_t pid) : pid_(pid) {
  if (::ptrace(PTRACE_SEIZE, pid_, nullptr, nullptr) != 0) return;
  int status = 0;
  if (::ptrace(PTRACE_INTERRUPT, pid_, nullptr, nullptr) != 0 ||
      ::waitpid(pid_, &status, __WALL) != pid_ || !WIFSTOPPED(status))
    return;
  // A signal that came first stops the thread on its way in; it is passed on
  // at the release, as if nobody had looked.
  if (status >> 16 != PTRACE_EVENT_STOP) signal_to_pass_on_ = WSTOPSIG(status);
  held_ = true;
}

MainThreadHeld::~MainThreadHeld() {
  if (held_)
    ::ptrace(PTRACE_DETACH, pid_, nullptr,
             reinterpret_cast<void*>(static_cast<intptr_t>(signal_to_pass_on_)));
}

std::string key_between(pid_t pid, long long from, long long until,
                        const std::function<void()>& press) {
  if (std::string failure = wait_past(pid, from); !failure.empty()) return failure;
  MainThreadHeld held(pid);
  if (!held.held()) return "the program ended first, or cannot be traced";
  if (bytes_read_by(pid) >= until)
    return "the program was past " + std::to_string(until) + " bytes";
  // The key is in once the key reader's own thread has read a byte; the
  // process's count would rise with any other thread's read too.
  const long long before = bytes_read_by_thread(pid, platform::host::keyboard_reader_thread_name);
  if (before < 0) return "the program has no key reader";
  press();
  const auto key_read = [&] {
    return bytes_read_by_thread(pid, platform::host::keyboard_reader_thread_name) != before;
  };
  return poll_until(key_read, std::chrono::seconds(60)) ? "" : "the key reader never read the key";
}

std::string act_mid_input(pid_t pid, long long input, const std::function<void()>& act) {
  return act_between(pid, 256 * 1024, input / 2, act);
}

std::string act_between(pid_t pid, long long from, long long until,
                        const std::function<void()>& act) {
  // Watched first and held once: every stop and continue is one the program
  // sees (a continued run draws its screen anew).
  if (std::string failure = wait_past(pid, from); !failure.empty()) return failure;
  HeldStill held(pid);
  if (!held.stopped()) return "the program ended first";
  if (held.bytes_read() >= until) return "the program was past " + std::to_string(until) + " bytes";
  act();
  return "";
}

std::string pause_mid_input(pid_t pid, long long input, const std::function<void()>& press_pause) {
  std::string failure = act_between(pid, 256 * 1024, input / 8 * 7, press_pause);
  if (!failure.empty()) return failure;
  bool ended = false;
  const bool held = poll_until(
      [&] {
        const long long read = bytes_read_by(pid);
        ended = !wait_for_sleeps(pid, sleeps_of(pid), 20);
        return ended || bytes_read_by(pid) == read;
      },
      std::chrono::seconds(60));
  if (ended) return "the program ended first";
  return held ? "" : "the pause did not hold the program";
}

}  // namespace test_support
