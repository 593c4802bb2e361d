#include "interpreter/rename/step_order.h"

#include <unordered_set>

namespace veltmora::cmd {

std::string temporary_name(std::size_t number) { return "~vm" + std::to_string(number) + ".tmp"; }

std::vector<OrderedMove> StepOrder::order(std::span<const std::uint32_t> mine,
                                          std::vector<StepLinks>& links) {
  const std::size_t count = mine.size();
  std::vector<OrderedMove> moves;
  moves.reserve(count);
  // A queue taken from `next` on; each entry joins it once, so it never grows past `count`.
  std::vector<std::uint32_t> ready;
  ready.reserve(count);
  std::size_t next = 0;
  for (const std::uint32_t i : mine)
    if (links[i].waiting == 0) ready.push_back(i);
  // Only cycles need this: the entries moved aside.
  std::unordered_set<std::uint32_t> parked;
  std::size_t done = 0;
  std::size_t cursor = 0;  // into `mine`
  auto release = [&](std::uint32_t i) {
    const std::uint32_t taker = links[i].taker;
    if (taker != no_entry && --links[taker].waiting == 0) ready.push_back(taker);
  };
  while (done < count) {
    while (next < ready.size()) {
      const std::uint32_t i = ready[next++];
      if (!parked.contains(i)) {
        moves.push_back({i, OrderedMove::Kind::direct});
        release(i);
      } else {
        moves.push_back({i, OrderedMove::Kind::back});
      }
      finished_[i] = true;
      ++done;
    }
    if (done == count) break;
    // Nothing is ready: what is left are cycles. Follow the takers from an
    // unfinished entry until one repeats, and move that one aside. The walk
    // marks what it passed with the entry it set out from.
    while (finished_[mine[cursor]] || parked.contains(mine[cursor])) ++cursor;
    if (walked_.empty()) walked_.assign(finished_.size(), no_entry);
    const std::uint32_t from = mine[cursor];
    std::uint32_t i = from;
    while (walked_[i] != from) {
      walked_[i] = from;
      i = links[i].taker;
    }
    parked.insert(i);
    moves.push_back({i, OrderedMove::Kind::aside});
    release(i);
  }
  return moves;
}

}  // namespace veltmora::cmd
