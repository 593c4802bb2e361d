#pragma once

// The listing step: the quote text made, the command tail read, and the
// interpreter's dir command run with it, which writes the listing file
// veltmora.out in the current directory.
namespace app {

void run_listing_step();

}  // namespace app
