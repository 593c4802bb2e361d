#pragma once

#include <string>
#include <string_view>

// How the interpreter's own texts leave it: whole, and its messages in the
// character set of the user's terminal.
namespace veltmora::cmd {

// Writes every byte, going on after a signal; false when the descriptor
// refuses them.
bool write_all(int fd, std::string_view bytes);

// A message, written in UTF-8, on standard error after the program's name.
void say(const std::string& message);

}  // namespace veltmora::cmd
