#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace test_support {

// A running program stopped (SIGSTOP) for as long as the object lives: the
// test can look at where it stands and send it a signal or a key, which it
// takes up only once it goes on. So a signal provably lands where the test
// saw it, on a slow machine or a fast one.
class HeldStill {
 public:
  explicit HeldStill(pid_t pid);
  ~HeldStill();  // lets it go on (SIGCONT)
  HeldStill(const HeldStill&) = delete;
  HeldStill& operator=(const HeldStill&) = delete;

  // False when the program had ended before it could be stopped.
  bool stopped() const { return stopped_; }
  // The bytes it has read so far, from every file (rchar in /proc/PID/io).
  long long bytes_read() const;

 private:
  pid_t pid_;
  bool stopped_ = false;
};

// The program's main thread alone held by a tracer's interrupt for as long as
// the object lives. Unlike a stop, its shell sees nothing of it, so job
// control stays as it is, and its other threads go on: the key reader still
// takes the keys that the test sends.
class MainThreadHeld {
 public:
  explicit MainThreadHeld(pid_t pid);
  ~MainThreadHeld();  // lets the thread go on
  MainThreadHeld(const MainThreadHeld&) = delete;
  MainThreadHeld& operator=(const MainThreadHeld&) = delete;

  // False when the program had ended, or could not be traced.
  bool held() const { return held_; }

 private:
  pid_t pid_;
  bool held_ = false;
  int signal_to_pass_on_ = 0;
};

// Sends a key (by `press`) while the program's main thread stands still after
// it has read more than `from` bytes and fewer than `until`, and lets it go on
// only once the key reader has read the key. For programs under job control,
// which must not be stopped.
std::string key_between(pid_t pid, long long from, long long until,
                        const std::function<void()>& press);

// Does `act` while the program stands still between the first 256 KiB and
// the half of the `input` bytes it reads, so that what the act sends lands
// in the middle of the input however fast the program goes. Returns what
// went wrong, empty when the act was done.
std::string act_mid_input(pid_t pid, long long input, const std::function<void()>& act);

// Does `act` while the program stands still after it has read more than
// `from` bytes and fewer than `until`.
std::string act_between(pid_t pid, long long from, long long until,
                        const std::function<void()>& act);

// Presses the pause key (by `press_pause`) while the program stands still
// after its first 256 KiB and before the last eighth of its input, then
// waits until the pause holds it: its main thread sleeps tick after tick and
// reads nothing more. Held so, the program neither ends nor is stopped.
std::string pause_mid_input(pid_t pid, long long input, const std::function<void()>& press_pause);

}  // namespace test_support
