// Times the interruption poll with nothing waiting against an empty loop of
// the same length, on the simulated machine; prints nanoseconds per poll.
//
//   veltmora-bench-poll [polls=100000000]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/sim/sim_machine.h"
#include "runtime/interruption_poll.h"
#include "runtime/start_up.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  long polls = argc > 1 ? std::atol(argv[1]) : 100000000L;
  platform::sim::boot(platform::sim::SimulatedMachine{});
  runtime::start_up();
  runtime::interruption_poll();  // the first one installs the hook

  volatile long sink = 0;
  (void)sink;
  auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < polls; ++i) sink = i;
  double empty = seconds_since(start);

  start = std::chrono::steady_clock::now();
  for (long i = 0; i < polls; ++i) {
    runtime::interruption_poll();
    sink = i;
  }
  double polled = seconds_since(start);

  std::printf("polls: %ld\n", polls);
  std::printf("empty loop: %.3f ns per round\n", empty * 1e9 / static_cast<double>(polls));
  std::printf("with poll:  %.3f ns per round\n", polled * 1e9 / static_cast<double>(polls));
  std::printf("poll cost:  %.3f ns\n", (polled - empty) * 1e9 / static_cast<double>(polls));
}
