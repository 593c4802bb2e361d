#include "interpreter/dir/listing.h"

#include <algorithm>
#include <cstring>

namespace veltmora::cmd {

std::uint64_t Listing::add_name(std::string_view name) {
  if (name_blocks_.empty() || name.size() > block_size - block_fill_) {
    // A name never straddles two blocks; one longer than a block gets its own.
    name_blocks_.emplace_back(new char[std::max<std::uint64_t>(block_size, name.size())]);
    block_fill_ = 0;
  }
  const std::uint64_t offset = ((name_blocks_.size() - 1) << block_bits) | block_fill_;
  std::memcpy(name_blocks_.back().get() + block_fill_, name.data(), name.size());
  block_fill_ = std::min(block_fill_ + name.size(), block_size);
  return offset;
}

}  // namespace veltmora::cmd
