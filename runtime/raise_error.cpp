#include "runtime/raise_error.h"

#include <cstdint>

#include "platform/pc/program_prefix.h"
#include "runtime/failure_report.h"

namespace runtime {

namespace {

// The program's code lies behind its PSP; the offset is the return address
// measured from this function, so it names the failing call and stays the
// same from run to run of one build.
FailingPlace place_of(const void* return_address) {
  auto base = reinterpret_cast<uintptr_t>(&raise_error);
  auto offset = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(return_address) - base);
  return FailingPlace{platform::program_code_segment(), offset};
}

}  // namespace

void raise_error(ReportCode code) { report_failure(code, place_of(__builtin_return_address(0))); }

}  // namespace runtime
