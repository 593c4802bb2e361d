#pragma once

#include "interpreter/rename/rename_run.h"

namespace veltmora::cmd {

// Old names and new names in colours of the terminal's own terminfo entry,
// when `fd` is a terminal that has them; none with NO_COLOR set, with
// TERM=dumb or unknown, or on anything but a terminal.
PlanColours terminal_colours(int fd);

}  // namespace veltmora::cmd
