#include "platform/case_blind_lookup.h"

#include <dirent.h>
#include <sys/stat.h>

namespace platform {

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

bool exists(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (path.empty() || path.back() != '/') path += '/';
  path.append(name);
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

std::optional<std::string> find_spelling(const std::string& directory, std::string_view name,
                                         SpellingFirst first) {
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  std::string lowered(name);
  for (char& c : lowered) c = lower(c);
  if (first == SpellingFirst::lower_case && exists(directory, lowered)) return lowered;
  if (exists(directory, name)) return std::string(name);
  if (first == SpellingFirst::exact && lowered != name && exists(directory, lowered))
    return lowered;
  bool has_letter = false;
  for (char c : lowered) has_letter = has_letter || (c >= 'a' && c <= 'z');
  if (!has_letter) return std::nullopt;  // no other spelling can match
  DIR* listing = ::opendir(directory.empty() ? "/" : directory.c_str());
  if (!listing) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(listing)) {
    std::string_view candidate = entry->d_name;
    if (same_ignoring_case(candidate, name) && (!best || candidate < *best))
      best = std::string(candidate);
  }
  ::closedir(listing);
  return best;
}

}  // namespace platform
