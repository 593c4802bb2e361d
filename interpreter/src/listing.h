#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veltmora::cmd {

enum class EntryKind : std::uint8_t { file, directory, other };

// Kept small on purpose: a listing of many names costs the names plus these
// few fields, with all names in one shared buffer.
struct Entry {
  std::size_t name_offset = 0;
  std::uint32_t name_length = 0;
  std::uint32_t directory = 0;  // index into Listing::directories
  std::uint64_t size = 0;
  std::int64_t mtime_ns = 0;
  EntryKind kind = EntryKind::file;
};

struct Listing {
  std::string names;
  std::vector<std::string> directories;  // DOS paths, "C:\..."
  std::vector<Entry> entries;

  std::string_view name(const Entry& entry) const {
    return {names.data() + entry.name_offset, entry.name_length};
  }
};

}  // namespace veltmora::cmd
