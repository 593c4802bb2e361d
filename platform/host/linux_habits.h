#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where the habits of a Linux command line meet the program's DOS rules.
namespace platform::host {

// The text that `--help`, `-h` or `--version` as the only argument answer
// with on standard output; none for every other command line, which goes
// to `dir` as it stands.
std::optional<std::string_view> convention_answer(const std::vector<std::string>& arguments);

// A hint for a failed run whose command line shows a likely Linux cause: a
// pattern that the shell expanded past the tail's 98 bytes, or a Linux path
// that DOS reads as a switch. None when nothing points at one.
std::optional<std::string> command_line_hint(const std::vector<std::string>& arguments);

}  // namespace platform::host
