#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/report_code.h"

namespace runtime {

// Where the failing step was called from, as segment and offset.
struct FailingPlace {
  uint16_t segment = 0;
  uint16_t offset = 0;
};

// Prints the report of the code on standard output, then ends the run.
[[noreturn]] void report_failure(ReportCode code, FailingPlace place);

// Writes bytes to standard output by direct console output (DOS 06h): they
// follow a redirection and are never echoed to the printer.
void write_direct(std::string_view text);

}  // namespace runtime
