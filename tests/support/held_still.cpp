#include "tests/support/held_still.h"

#include <sys/ptrace.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/host/keyboard_reader.h"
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
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (bytes_read_by(pid) <= from) {
    if (!is_running(pid)) return "the program ended first";
    if (std::chrono::steady_clock::now() > deadline) return "the program did not get going";
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return "";
}

}  // namespace

HeldStill::HeldStill(pid_t pid) : pid_(pid) {
  if (::kill(pid_, SIGSTOP) != 0) return;
  // Stopping is asynchronous: wait until every thread stands still.
  for (;;) {
    char state = state_of(pid_);
    if (state == 'T' || state == 't') break;
    if (state == 'Z' || state == 'X' || state == '?') return;
    sched_yield();
  }
  stopped_ = true;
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
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  MainThreadHeld held(pid);
  if (!held.held()) return "the program ended first, or cannot be traced";
  if (bytes_read_by(pid) >= until)
    return "the program was past " + std::to_string(until) + " bytes";
  // The key is in once the key reader's own thread has read a byte; the
  // process's count would rise with any other thread's read too.
  const long long before = bytes_read_by_thread(pid, platform::host::keyboard_reader_thread_name);
  if (before < 0) return "the program has no key reader";
  press();
  while (bytes_read_by_thread(pid, platform::host::keyboard_reader_thread_name) == before) {
    if (std::chrono::steady_clock::now() > deadline) return "the key reader never read the key";
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return "";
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
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    const long long read = bytes_read_by(pid);
    if (!wait_for_sleeps(pid, sleeps_of(pid), 20)) return "the program ended first";
    if (bytes_read_by(pid) == read) return "";
  }
  return "the pause did not hold the program";
}

}  // namespace test_support
