#include "parallel_parts.h"

#include <sched.h>

#include <algorithm>
#include <functional>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "signals_blocked.h"

namespace veltmora::cmd {
namespace {

// The processors this process may run on, which taskset and cgroups narrow.
std::size_t processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return static_cast<std::size_t>(std::max(CPU_COUNT(&set), 1));
}

}  // namespace

void in_parallel_parts(std::size_t count, std::size_t least,
                       const std::function<void(std::size_t begin, std::size_t end)>& work) {
  // Beyond a few, more threads only wait on the same memory.
  constexpr std::size_t most_parts = 8;
  const std::size_t parts =
      std::min({processors(), most_parts, count / std::max<std::size_t>(least, 1)});
  if (parts <= 1) {
    work(0, count);
    return;
  }
  auto begin_of = [&](std::size_t part) { return count * part / parts; };
  std::vector<std::thread> threads;
  std::size_t started = 1;  // part 0 is the calling thread's
  {
    const SignalsBlocked quiet;
    try {
      threads.reserve(parts - 1);
      for (; started < parts; ++started)
        threads.emplace_back(std::cref(work), begin_of(started), begin_of(started + 1));
    } catch (const std::system_error&) {
      // No more threads to be had: the calling thread does the rest.
    } catch (const std::bad_alloc&) {
      // Nor the memory for one.
    }
  }
  work(0, begin_of(1));
  for (std::size_t part = started; part < parts; ++part) work(begin_of(part), begin_of(part + 1));
  for (std::thread& thread : threads) thread.join();
}

}  // namespace veltmora::cmd
