#pragma once

#include <string_view>

namespace runtime {

// Writes bytes to standard output by direct console output (DOS 06h): they
// follow a redirection and are never echoed to the printer.
void write_direct(std::string_view text);

}  // namespace runtime
