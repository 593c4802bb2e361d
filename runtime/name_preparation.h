#pragma once

#include <string>
#include <string_view>

namespace runtime {

// The full path DOS is given for a file name: drive, current directory and
// the name in upper case, "." and ".." resolved, without the ending 00h.
// Error 52 for an empty name, 68 when the drive's current directory cannot
// be had, 64 for a name DOS cannot take.
std::string prepare_name(std::string_view name);

}  // namespace runtime
