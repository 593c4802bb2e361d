#pragma once

#include <string>
#include <string_view>

namespace veltmora::cmd {

// Text from names and the command line, made safe to show in a message:
// control bytes are written as escapes so that no name can move the cursor
// or start a new line on the terminal.
std::string printable(std::string_view text);

}  // namespace veltmora::cmd
