// Names equal ignoring case as Linux file systems that fold it do: A-Z and
// a-z only, byte by byte.
#include <cstring>

#include "common/names/ascii_case.h"
#include "interpreter/rename/directory_snapshot.h"

namespace veltmora::cmd {

namespace {

// Eight bytes folded at once: each of A-Z gets the bit that makes it a-z.
// A byte's low seven bits plus a constant carry into its top bit exactly
// when the byte is past 'Z', or from 'A' on; no sum reaches the next byte.
std::uint64_t folded_word(std::uint64_t word) {
  constexpr std::uint64_t ones = 0x0101010101010101ULL;
  const std::uint64_t low = word & (0x7F * ones);
  const std::uint64_t past_z = low + (0x7F - 'Z') * ones;
  const std::uint64_t from_a = low + (0x80 - 'A') * ones;
  const std::uint64_t upper = from_a & ~past_z & ~word & (0x80 * ones);
  return word | upper >> 2;
}

}  // namespace

// Folded while hashed, eight bytes to a word, each word mixed in by a
// multiply and a shift so that names differing in one byte land apart.
std::uint32_t DirectorySnapshot::hash(std::string_view name) {
  constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15ULL;
  std::uint64_t hash = name.size() * multiplier;
  std::size_t at = 0;
  for (; at + 8 <= name.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, name.data() + at, 8);
    hash = (hash ^ folded_word(word)) * multiplier;
    hash ^= hash >> 32;
  }
  std::uint64_t word = 0;
  if (at < name.size()) std::memcpy(&word, name.data() + at, name.size() - at);
  hash = (hash ^ folded_word(word)) * multiplier;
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
