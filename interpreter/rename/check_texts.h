#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What the check of a rename list says of a line, the same on every
// machine; the names are shown printable.
namespace veltmora::cmd::check_text {

std::string not_found(std::string_view source);
std::string renamed_before(std::size_t line, std::string_view source);
std::string same_file(std::size_t line);
// A new name that the line `line` gives too, spelled the same or only in
// another case.
std::string target_twice(std::size_t line, bool same_spelling, std::string_view target);
// A new name that a file no step moves holds, spelled `spelling` on disk.
std::string target_exists(std::string_view target, std::string_view spelling);

}  // namespace veltmora::cmd::check_text
