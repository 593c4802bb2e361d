#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace veltmora::cmd {

inline constexpr std::uint32_t no_entry = UINT32_MAX;

// How one rename of a checked list waits on the others: its new name is the
// old name of the entries it waits for (ignoring case), and `taker` is the
// entry whose new name is its own old name.
struct StepLinks {
  std::uint32_t taker = no_entry;
  std::uint32_t waiting = 0;
};

// One move of the order: the entry straight to its new name, its old name
// to a temporary name, or that temporary name on to the new one.
struct OrderedMove {
  enum class Kind : std::uint8_t { direct, aside, back };
  std::uint32_t entry = 0;
  Kind kind = Kind::direct;
};

// Puts the renames of one directory into an order that never needs a name
// still in use: chains from their free end, then each cycle (a swap, a
// case-only rename) broken by one temporary name. Each name is taken by at
// most one entry, so what is left once the free ends are done are cycles.
// `links` is indexed by entry and used up; the state is kept across
// directories so that one pass over all of them allocates once.
class StepOrder {
 public:
  explicit StepOrder(std::size_t entries) : finished_(entries, false) {}

  std::vector<OrderedMove> order(std::span<const std::uint32_t> mine,
                                 std::vector<StepLinks>& links);

 private:
  std::vector<bool> finished_;
  std::vector<std::uint32_t> walked_;  // the cycle walk's marks
};

// "~vm1.tmp": how temporary names look, for the output and for tests.
std::string temporary_name(std::size_t number);

}  // namespace veltmora::cmd
