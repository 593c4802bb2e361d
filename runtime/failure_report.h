#pragma once

#include <cstdint>

#include "runtime/report_code.h"

namespace runtime {

// Where the failing step was called from, as segment and offset.
struct FailingPlace {
  uint16_t segment = 0;
  uint16_t offset = 0;
};

// Prints the report of the code on standard output, then ends the run.
[[noreturn]] void report_failure(ReportCode code, FailingPlace place);

}  // namespace runtime
