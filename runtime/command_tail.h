#pragma once

#include "runtime/text.h"

namespace runtime {

// Read command tail: the program's command line as DOS left it in the PSP,
// from offset 81h to the carriage return or NUL, without its leading blanks
// and with a to z in upper case; every other byte as it stands. A command
// line that did not fit the PSP is an over-long tail: error 5, so that a cut
// tail is never taken for the real one.
Text read_command_tail();

}  // namespace runtime
