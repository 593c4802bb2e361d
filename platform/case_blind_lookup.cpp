#include "platform/case_blind_lookup.h"

#include <sys/stat.h>

#include "platform/ascii_case.h"
#include "platform/directory_name_cache.h"
#include "platform/linux_path.h"

namespace platform {

namespace {

bool exists(const std::string& directory, std::string_view name) {
  struct stat info {};
  return ::lstat(join_linux_path(directory, name).c_str(), &info) == 0;
}

}  // namespace

std::optional<std::string> find_spelling(const std::string& directory, std::string_view name,
                                         SpellingFirst first) {
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  std::string lowered = to_lower_ascii(name);
  if (first == SpellingFirst::lower_case && exists(directory, lowered)) return lowered;
  if (exists(directory, name)) return std::string(name);
  if (first == SpellingFirst::exact && lowered != name && exists(directory, lowered))
    return lowered;
  bool has_letter = false;
  for (char c : lowered) has_letter = has_letter || is_ascii_letter(static_cast<unsigned char>(c));
  if (!has_letter) return std::nullopt;  // no other spelling can match
  if (surely_absent(directory, name)) return std::nullopt;
  std::optional<std::string> best;
  read_directory_names(directory, [&](std::string_view candidate) {
    if (equal_folded(candidate, name) && (!best || candidate < *best))
      best = std::string(candidate);
  });
  return best;
}

}  // namespace platform
