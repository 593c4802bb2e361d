#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "interpreter/dir/dir_options.h"
#include "interpreter/dir/listing.h"

namespace veltmora::cmd {

// The part after the last dot; a leading dot (a hidden name) is no extension.
std::string_view extension_of(std::string_view name);

// Sorts entries [first, last) by the keys; equal entries fall back to name
// order and then keep their order.
void sort_entries(Listing& listing, std::size_t first, std::size_t last,
                  const std::vector<SortKey>& keys);

// True when sorting by the keys needs sizes or dates.
bool keys_need_details(const std::vector<SortKey>& keys);

}  // namespace veltmora::cmd
