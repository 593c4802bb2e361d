#pragma once

#include <algorithm>
#include <chrono>
#include <thread>

namespace test_support {

// Waits for `condition` to come true: asks it at once, then again after
// pauses that start at 200 microseconds and grow by half up to 5 ms, so
// that a quick change is seen at once and a slow one costs few looks. The
// finest pause is fine enough to catch a program between two points of a
// fast run; the coarsest keeps a look that starts a process (tmux) from
// loading the machine. Asked a last time when the timeout is up; true as
// soon as it holds, false when it never did. Header-only, for the tests of
// the Windows build as well.
template <typename Condition>
bool poll_until(Condition&& condition, std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  constexpr std::chrono::microseconds longest_pause(5000);
  const Clock::time_point deadline = Clock::now() + timeout;
  std::chrono::microseconds pause(200);
  for (;;) {
    if (condition()) return true;
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return false;
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    pause = std::min(pause * 3 / 2, longest_pause);
  }
}

}  // namespace test_support
