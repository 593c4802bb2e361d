#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace veltmora::cmd {

enum class EntryKind : std::uint8_t { file, directory, other };

// Kept small on purpose: a listing of many names costs the names plus these
// sixteen bytes each. Sizes and dates, which only some listings need, stand
// apart in Listing::details.
struct Entry {
  std::uint64_t name_offset = 0;  // see Listing::name; grows in reading order
  std::uint32_t name_length = 0;
  std::uint32_t directory : 30 = 0;  // index into Listing::directories
  std::uint32_t kind_bits : 2 = 0;

  EntryKind kind() const { return static_cast<EntryKind>(kind_bits); }
  void set_kind(EntryKind kind) { kind_bits = static_cast<std::uint32_t>(kind) & 3u; }
};

struct EntryDetails {
  std::uint64_t size = 0;
  std::int64_t mtime_ns = 0;
};

class Listing {
 public:
  std::vector<std::string> directories;  // DOS paths, "C:\..."
  std::vector<Entry> entries;
  // Beside entries, index for index, where sizes or dates were asked for;
  // empty otherwise.
  std::vector<EntryDetails> details;

  // Keeps a copy of the name and gives its offset. The names lie in blocks
  // that are never moved or grown, so a big listing never holds two copies
  // of its names while a buffer grows.
  std::uint64_t add_name(std::string_view name);

  std::string_view name(const Entry& entry) const {
    const char* block = name_blocks_[entry.name_offset >> block_bits].get();
    return {block + (entry.name_offset & (block_size - 1)), entry.name_length};
  }

 private:
  static constexpr unsigned block_bits = 20;
  static constexpr std::uint64_t block_size = std::uint64_t{1} << block_bits;

  std::vector<std::unique_ptr<char[]>> name_blocks_;
  std::uint64_t block_fill_ = block_size;  // of the last block
};

}  // namespace veltmora::cmd
