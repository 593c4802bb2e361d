#pragma once

namespace veltmora::cmd {

// From here on, SIGINT (the interrupt key), SIGTERM and SIGHUP only ask the
// run to stop; the runner looks between two renames, so none is cut in half.
// A closed output pipe no longer ends the run.
void catch_stop_signals();

// The signal that asked the run to stop, or 0.
int stop_requested();

}  // namespace veltmora::cmd
