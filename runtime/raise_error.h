#pragma once

#include "runtime/report_code.h"

namespace runtime {

// Ends the statement in progress and the run with the failure report of the
// code. Bytes already in a file's buffer stay there for the closing.
[[noreturn]] void raise_error(ReportCode code);

}  // namespace runtime
