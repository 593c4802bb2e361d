#include "common/names/case_blind_lookup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "common/names/ascii_case.h"
#include "common/names/directory_name_cache.h"
#include "common/names/linux_path.h"

namespace names {

namespace {

bool exists(const std::string& directory, std::string_view name) {
  struct stat info {};
  return ::lstat(join_linux_path(directory, name).c_str(), &info) == 0;
}

// Trying one spelling costs a few microseconds, reading one entry a few
// tenths of one, and an entry takes some tens of bytes of a directory's size
// as its file system counts it: past this many bytes for each spelling to
// try, trying them all costs less than reading the directory.
constexpr std::uint64_t directory_bytes_per_spelling = 256;

std::vector<std::size_t> letter_places(std::string_view name) {
  std::vector<std::size_t> places;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (is_ascii_letter(static_cast<unsigned char>(name[i]))) places.push_back(i);
  return places;
}

// Whether the directory is large and trying every spelling of a name with
// these letters costs less than reading it.
bool worth_trying_every_spelling(const std::string& directory, std::size_t letters) {
  struct stat info {};
  if (letters >= 40 || ::stat(directory.c_str(), &info) != 0 ||
      info.st_size < watched_directory_bytes)
    return false;
  return (std::uint64_t{1} << letters) * directory_bytes_per_spelling <=
         static_cast<std::uint64_t>(info.st_size);
}

// The first spelling of name, in byte order, that is an entry of the
// directory. An upper-case letter sorts before its lower-case one, so the
// earlier letters are the higher bits of the choice, upper case first.
std::optional<std::string> first_spelling_there(int directory_fd, std::string_view name,
                                                const std::vector<std::size_t>& letters) {
  std::string spelling(name);
  for (std::uint64_t choice = 0; choice < (std::uint64_t{1} << letters.size()); ++choice) {
    for (std::size_t j = 0; j < letters.size(); ++j) {
      const bool in_lower_case = ((choice >> (letters.size() - 1 - j)) & 1) != 0;
      char& c = spelling[letters[j]];
      c = in_lower_case ? fold_lower(c) : fold_upper(c);
    }
    struct stat entry {};
    if (::fstatat(directory_fd, spelling.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0)
      return spelling;
  }
  return std::nullopt;
}

bool is_a_name(std::string_view name) {
  return !name.empty() && name.find('/') == std::string_view::npos;
}

// The plain spelling after the first, where it is another.
std::optional<std::string> second_spelling(std::string_view name, SpellingFirst first) {
  std::string lowered = to_lower_ascii(name);
  if (lowered == name) return std::nullopt;
  return first == SpellingFirst::lower_case ? std::string(name) : lowered;
}

}  // namespace

std::string first_spelling(std::string_view name, SpellingFirst first) {
  return first == SpellingFirst::lower_case ? to_lower_ascii(name) : std::string(name);
}

std::optional<std::string> find_spelling(const std::string& directory, std::string_view name,
                                         SpellingFirst first) {
  if (!is_a_name(name)) return std::nullopt;
  if (std::string spelling = first_spelling(name, first); exists(directory, spelling))
    return spelling;
  return find_other_spelling(directory, name, first);
}

std::optional<std::string> find_other_spelling(const std::string& directory, std::string_view name,
                                               SpellingFirst first) {
  if (!is_a_name(name)) return std::nullopt;
  std::optional<std::string> second = second_spelling(name, first);
  if (second && exists(directory, *second)) return second;
  const std::vector<std::size_t> letters = letter_places(name);
  if (letters.empty()) return std::nullopt;  // no other spelling can match
  if (surely_absent(directory, name)) return std::nullopt;
  // A short name in a large directory: its few spellings are looked up.
  const std::string opened = directory.empty() ? "/" : directory;
  if (worth_trying_every_spelling(opened, letters.size())) {
    const int fd = ::open(opened.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
      std::optional<std::string> found = first_spelling_there(fd, name, letters);
      ::close(fd);
      return found;
    }
  }
  std::optional<std::string> best;
  read_directory_names(directory, [&](std::string_view candidate) {
    if (equal_folded(candidate, name) && (!best || candidate < *best))
      best = std::string(candidate);
  });
  return best;
}

}  // namespace names
