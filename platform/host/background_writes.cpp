#include "platform/host/background_writes.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace platform::host {

namespace {

struct Task {
  DiskFile file;
  std::function<void()> work;
};

struct Worker {
  std::mutex mutex;
  std::condition_variable added;
  std::condition_variable done;
  std::deque<Task> tasks;  // the first is running; each leaves once it has run
  bool idle = false;       // the thread sleeps until a task comes
  int waiting = 0;         // callers that sleep until tasks end
  // Counted under the lock and watched without it, for the brief spin.
  std::atomic<uint64_t> added_count{0};
  std::atomic<uint64_t> done_count{0};
};

// A block takes tens of microseconds to write, and a sleep with the wake
// that ends it costs as much: each side watches a while before it sleeps.
constexpr auto spin = std::chrono::microseconds(100);

// Watches the count until it moves or the spin is over; true when it moved.
bool watch(const std::atomic<uint64_t>& count, uint64_t seen) {
  auto until = std::chrono::steady_clock::now() + spin;
  while (count.load(std::memory_order_acquire) == seen) {
    if (std::chrono::steady_clock::now() > until) return false;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  return true;
}

// Left behind, never destroyed: the thread lives until the process ends.
Worker* worker = nullptr;
bool no_thread = false;  // none to be had: every caller writes its own blocks
bool fork_handlers_set = false;

// Wakes are told outside the lock, and only to one that sleeps, so that
// neither side pays for the other's steps.
void serve(Worker* w) {
  std::unique_lock lock(w->mutex);
  for (;;) {
    if (w->tasks.empty()) {
      uint64_t seen = w->added_count.load(std::memory_order_relaxed);
      lock.unlock();
      watch(w->added_count, seen);
      lock.lock();
    }
    w->idle = true;
    w->added.wait(lock, [w] { return !w->tasks.empty(); });
    w->idle = false;
    // The first task stays where it is until it has run; only this thread
    // takes tasks off, and the others only add at the back.
    std::function<void()>& work = w->tasks.front().work;
    lock.unlock();
    work();
    lock.lock();
    w->tasks.pop_front();
    w->done_count.fetch_add(1, std::memory_order_release);
    if (w->waiting > 0) {
      lock.unlock();
      w->done.notify_all();
      lock.lock();
    }
  }
}

template <typename Settled>
void wait_until(Settled settled) {
  std::unique_lock lock(worker->mutex);
  for (;;) {
    if (settled()) return;
    uint64_t seen = worker->done_count.load(std::memory_order_relaxed);
    lock.unlock();
    bool moved = watch(worker->done_count, seen);
    lock.lock();
    if (!moved) break;
  }
  if (settled()) return;
  ++worker->waiting;
  worker->done.wait(lock, settled);
  --worker->waiting;
}

// With one processor the thread would only take turns with the run, and
// each side's watch would hold up the other.
bool several_processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 1;
}

bool start_worker() {
  if (no_thread) return false;
  if (!several_processors()) {
    no_thread = true;
    return false;
  }
  if (!fork_handlers_set) {
    // A forked child has not the thread, and a thread is not safely started
    // in it: the writes end before the fork, and the child writes its own.
    pthread_atfork(settle_disk_writes, nullptr, [] {
      worker = nullptr;
      no_thread = true;
    });
    fork_handlers_set = true;
  }
  Worker* w = new (std::nothrow) Worker;
  if (!w) return false;
  // Signals are the main thread's: the new thread inherits this mask.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  try {
    std::thread(serve, w).detach();
    worker = w;
  } catch (const std::system_error&) {
    delete w;
    no_thread = true;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return worker != nullptr;
}

}  // namespace

bool run_in_background(DiskFile file, std::function<void()> task) {
  if (!worker && !start_worker()) return false;
  bool wake = false;
  {
    std::lock_guard lock(worker->mutex);
    worker->tasks.push_back(Task{file, std::move(task)});
    worker->added_count.fetch_add(1, std::memory_order_release);
    wake = worker->idle;
  }
  if (wake) worker->added.notify_one();
  return true;
}

bool background_busy() {
  if (!worker) return false;
  std::lock_guard lock(worker->mutex);
  return !worker->tasks.empty();
}

void settle_disk_writes_to(DiskFile file) {
  if (!worker) return;
  wait_until([file] {
    return std::none_of(worker->tasks.begin(), worker->tasks.end(),
                        [file](const Task& t) { return t.file == file; });
  });
}

void settle_disk_writes() {
  if (!worker) return;
  wait_until([] { return worker->tasks.empty(); });
}

}  // namespace platform::host
