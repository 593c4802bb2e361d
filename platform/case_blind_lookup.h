#pragma once

#include <optional>
#include <string>
#include <string_view>

// How one name of a DOS path is found among the Linux names of a directory;
// the program's file services and the bundled interpreter both look up this
// way.
namespace platform {

// The spelling on disk of name in directory, ignoring the case of A-Z and
// a-z: the exact spelling wins, then the all-lower-case one, then the first
// other match in byte order. None when no entry matches, or when the name
// holds a '/', which must never become a Linux separator.
std::optional<std::string> find_spelling(const std::string& directory, std::string_view name);

}  // namespace platform
