#pragma once

#include <string>

namespace veltmora::cmd {

// The German text for an errno value, for every message of the interpreter.
// Where the program has a text for the same thing, it is that text.
std::string error_text(int error);

}  // namespace veltmora::cmd
