#pragma once

#include <cstddef>
#include <functional>

namespace veltmora::cmd {

// Runs `work(begin, end)` over [0, count) in parts, each on a thread of its
// own, and returns once all are done. The threads take no signals, so that
// stop requests reach the calling thread as before. A part whose thread
// cannot be started runs on the calling thread, so every part is always
// done. Below `least` items a part, and on one processor, everything runs on
// the calling thread. `work` must not throw and may only read what the
// other parts share.
void in_parallel_parts(std::size_t count, std::size_t least,
                       const std::function<void(std::size_t begin, std::size_t end)>& work);

}  // namespace veltmora::cmd
