#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// What /proc tells of a running program, for waits on what it does rather
// than on the clock.

// False once the program has ended (a zombie counts as ended).
bool is_running(pid_t pid);

// The bytes it has read so far, from every file and the terminal (rchar in
// /proc/PID/io); -1 once it has ended.
long long bytes_read_by(pid_t pid);

// The bytes its thread of that name has read so far (rchar in
// /proc/PID/task/TID/io); -1 when no such thread runs.
long long bytes_read_by_thread(pid_t pid, std::string_view name);

// The names of its threads (comm in /proc/PID/task/TID), the main
// thread's first; none once it has ended.
std::vector<std::string> thread_names(pid_t pid);

// How often its main thread has gone to sleep of itself
// (voluntary_ctxt_switches); -1 once it has ended. A program waiting for a
// key or held by a pause wakes and sleeps again at every timer tick.
long long sleeps_of(pid_t pid);

// Waits until the main thread has slept `more` times more than `since`:
// the program had that many chances to go on. False when it ended first or
// the ceiling passed.
bool wait_for_sleeps(pid_t pid, long long since, long long more,
                     std::chrono::seconds ceiling = std::chrono::seconds(60));

}  // namespace test_support
