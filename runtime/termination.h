#pragma once

#include "runtime/report_code.h"

namespace runtime {

// The one way the run ends: files closed, the key prompt where a report must
// stay readable, the system put back as the run found it, the process ended
// with the exit status of the code.
[[noreturn]] void terminate_run(ReportCode code);

// 0 for the normal end, 130 for an interruption, 1 for every failure report
// or refusal, so that a caller can tell them apart.
int exit_status_for(ReportCode code);

// Whether the end with this code waits for a key, given the redirection flags.
bool wants_key_prompt(ReportCode code);

}  // namespace runtime
