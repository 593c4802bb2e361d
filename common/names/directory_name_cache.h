#pragma once

#include <functional>
#include <string>
#include <string_view>

// The names of the directory read last, kept in a filter of their folded
// spellings' hashes and brought up to date by inotify, so that a name that
// is not there is answered without reading a large directory again.
namespace names {

// The size, as the file system counts a directory's, from which its names are
// kept.
inline constexpr long watched_directory_bytes = 32 * 1024;

// Gives every entry name of directory ("" is "/") to each; none when it
// cannot be opened. Where inotify serves and the directory is large, the
// names are kept for surely_absent until another directory is read.
void read_directory_names(const std::string& directory,
                          const std::function<void(std::string_view)>& each);

// True only when directory is the one read last, still the same directory,
// and no entry read then or created or moved into it since can equal name
// ignoring the case of A-Z; false whenever that is not known.
bool surely_absent(const std::string& directory, std::string_view name);

}  // namespace names
