#pragma once

#include <atomic>
#include <cstdint>

// The run's keyboard hook, the handler of INT 09h that sees every key event
// before the system's handler. It runs beside the run's one sequence of
// statements and only writes single bytes, which the interruption poll takes.
namespace runtime {

struct KeyboardRequests {
  std::atomic<uint8_t> pending{0};  // some request is waiting
  std::atomic<uint8_t> echo{0};
  std::atomic<uint8_t> pause{0};
  std::atomic<uint8_t> break_request{0};
  // The hook's own pause flag: read by the hook, flipped only by the poll.
  std::atomic<uint8_t> hook_paused{0};
};

inline KeyboardRequests keyboard_requests;

// The handler itself, reached through vector 09h.
void keyboard_hook();

// Puts the hook into vector 09h; the system's handler that it passes keys on
// to is the one kept in vector EFh.
void install_keyboard_hook();

// Start of a run: no request waiting, no pause, and whether Ctrl+Alt+Break
// belongs to an installed network.
void reset_keyboard_hook(bool network_installed);

}  // namespace runtime
