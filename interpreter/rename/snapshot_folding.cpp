// Names equal ignoring case as Linux file systems that fold it do: A-Z and
// a-z only, byte by byte.
#include "common/names/ascii_case.h"
#include "interpreter/rename/directory_snapshot.h"

namespace veltmora::cmd {

// Folded while hashed, eight bytes to a word, each word mixed in by a
// multiply and a shift so that names differing in one byte land apart.
std::uint32_t DirectorySnapshot::hash(std::string_view name) {
  constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15ULL;
  std::uint64_t hash = name.size() * multiplier;
  std::uint64_t word = 0;
  std::size_t filled = 0;
  for (const char c : name) {
    word = word << 8 | static_cast<unsigned char>(names::fold_lower(c));
    if (++filled < 8) continue;
    hash = (hash ^ word) * multiplier;
    hash ^= hash >> 32;
    word = 0;
    filled = 0;
  }
  hash = (hash ^ word) * multiplier;
  hash ^= hash >> 29;
  hash *= 0xBF58476D1CE4E5B9ULL;
  return static_cast<std::uint32_t>(hash >> 32);
}

bool DirectorySnapshot::equal_folded(std::string_view a, std::string_view b) {
  return names::equal_folded(a, b);
}

// Reads the kept bytes only up to their NUL, so that no length is needed.
bool DirectorySnapshot::matches(std::uint32_t at, std::string_view name) const {
  const char* kept = bytes_.data() + at;
  for (const char c : name) {
    if (*kept == '\0' || names::fold_lower(*kept) != names::fold_lower(c)) return false;
    ++kept;
  }
  return *kept == '\0';
}

}  // namespace veltmora::cmd
