// Names equal ignoring case as Windows file systems fold them: each UTF-16
// unit upper-cased by the invariant locale.
#include <windows.h>

#include <string>

#include "interpreter/rename/directory_snapshot.h"
#include "interpreter/rename/windows/windows_files.h"

namespace veltmora::cmd {
namespace {

// The snapshot keeps names in UTF-8; every name in it came from UTF-16.
std::wstring folded(std::string_view name) {
  const std::wstring wide = windows::wide_in(CP_UTF8, name).value_or(L"");
  std::wstring upper(wide);
  if (!wide.empty())
    LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, wide.data(), static_cast<int>(wide.size()),
                 upper.data(), static_cast<int>(upper.size()));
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
