#pragma once

#include <string_view>

namespace veltmora::cmd {

enum class Answer { yes, no, interrupted };

// Asks on the terminal `tty` and reads one line from it, until a line says
// j, ja, n or nein in any case. The end of the terminal's input is no; the
// interrupt key (or SIGTERM, SIGHUP) ends the question as interrupted.
Answer ask_yes_no(int tty, std::string_view question);

}  // namespace veltmora::cmd
