#pragma once

#include <string>
#include <string_view>

// Linux paths as the DOS names map onto them: absolute and lexical, "/" or
// "/a/b".
namespace names {

std::string join_linux_path(const std::string& directory, std::string_view name);

// The directory holding the path; "/" is its own parent.
std::string parent_linux_path(const std::string& path);

}  // namespace names
