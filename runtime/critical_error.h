#pragma once

#include "platform/pc/critical_error_info.h"
#include "runtime/report_code.h"

// The run's handler of DOS's critical errors (INT 24h): the user is not
// asked to abort, retry or ignore; the failed call becomes a numbered
// run-time error that ends the run.
namespace runtime {

void critical_error_handler();

// The run-time error for what DOS passed the handler.
ReportCode critical_error_number(const platform::CriticalErrorInfo& info);

}  // namespace runtime
