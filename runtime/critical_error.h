#pragma once

// The run's handler of DOS's critical errors (INT 24h): the user is not
// asked to abort, retry or ignore; the failed call becomes a numbered
// run-time error that ends the run.
namespace runtime {

void critical_error_handler();

}  // namespace runtime
