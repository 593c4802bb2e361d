#pragma once

#include "app/run_variables.h"

// The listing step: the quote text made, the command tail read, and the
// interpreter's dir command run with it, which writes the listing file
// veltmora.out in the current directory.
namespace app {

// Sets the quote text and the command tail.
void run_listing_step(RunVariables& variables);

}  // namespace app
