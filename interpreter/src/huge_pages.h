#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

namespace veltmora::cmd {

// Asks the kernel to back [start, start + size) with huge pages when it is
// first touched. The plan check's tables run to tens of megabytes and are
// read at random places: in small pages nearly every look-up misses the TLB,
// and filling them costs one page fault per 4 KB. Only a hint; where huge
// pages are off nothing changes.
void advise_huge_pages(const void* start, std::size_t size);

// An empty vector with room for `count` items, in memory so advised.
template <class T>
std::vector<T> reserve_in_huge_pages(std::size_t count) {
  std::vector<T> items;
  items.reserve(count);
  advise_huge_pages(items.data(), count * sizeof(T));
  return items;
}

// Room for `extra` items more. A vector that must grow for them moves, at
// least doubling, into memory so advised.
template <class T>
void grow_in_huge_pages(std::vector<T>& items, std::size_t extra) {
  if (items.capacity() - items.size() >= extra) return;
  std::vector<T> grown =
      reserve_in_huge_pages<T>(std::max(2 * items.capacity(), items.size() + extra));
  grown.insert(grown.end(), std::make_move_iterator(items.begin()),
               std::make_move_iterator(items.end()));
  items = std::move(grown);
}

}  // namespace veltmora::cmd
