// Names equal ignoring case as Windows file systems fold them: each UTF-16
// unit upper-cased by the invariant locale.
#include <windows.h>

#include <string>

#include "interpreter/rename/directory_snapshot.h"

namespace veltmora::cmd {
namespace {

// The snapshot keeps names in UTF-8; every name in it came from UTF-16.
std::wstring folded(std::string_view name) {
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), wide.data(), size);
  std::wstring upper(wide);
  if (!wide.empty())
    LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, wide.data(), size, upper.data(), size);
  return upper;
}

}  // namespace

std::uint32_t DirectorySnapshot::hash(std::string_view name) {
  constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15ULL;
  const std::wstring units = folded(name);
  std::uint64_t hash = units.size() * multiplier;
  for (const wchar_t unit : units) {
    hash = (hash ^ static_cast<std::uint16_t>(unit)) * multiplier;
    hash ^= hash >> 29;
  }
  hash *= 0xBF58476D1CE4E5B9ULL;
  return static_cast<std::uint32_t>(hash >> 32);
}

bool DirectorySnapshot::equal_folded(std::string_view a, std::string_view b) {
  return folded(a) == folded(b);
}

bool DirectorySnapshot::matches(std::uint32_t at, std::string_view name) const {
  return folded(bytes_.data() + at) == folded(name);
}

}  // namespace veltmora::cmd
