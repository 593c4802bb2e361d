#pragma once

#include <cstddef>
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

}  // namespace veltmora::cmd
